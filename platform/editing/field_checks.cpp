/*
 * Checks and rewrites what is typed into form fields, and works out which field comes next. The
 * date and value checks return 0 or 1 and write the normalised text and its length back only on
 * success, so a refused entry stays as typed. Valid-value lists are first cut into entries ended
 * by a 0 byte, the form the member test splits on. Day-first dates take two separate steps: one
 * swaps screen columns, the other sets the visiting order that field stepping follows.
 */
#include "platform/editing/field_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/text/text.h"

namespace platform::editing {
namespace {

using text::PadOrCut;
using text::Trim;

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a date part of the same date as `field`: the nearest field of
// `type` within two places.
int SiblingPart(int field, int type, const FieldTable& fields, const std::vector<std::string>& values) {
  // Nearer places come first, and at equal distance the later field wins. The first field of the
  // right type settles it: blank or not digits gives -1, with no look further out.
  for (int d : {1, -1, 2, -2}) {
    int f = field + d;
    if (f < 1 || f >= static_cast<int>(fields.size()) || f >= static_cast<int>(values.size())) continue;
    if (fields[f].Type != type) continue;
    std::string v = Trim(values[f]);
    if (!AllDigits(v)) return -1;
    return std::atoi(v.c_str());
  }
  return -1;
}

}  // namespace

std::string ValidListService(std::string_view raw, int length) {
  std::string out;
  // With a length of 0 the loop below would never advance.
  if (raw.empty() || length <= 0) return out;
  for (size_t p = 0; p < raw.size(); p += static_cast<size_t>(length)) {
    out += PadOrCut(raw.substr(p, static_cast<size_t>(length)), length);
    out.push_back('\0');
  }
  return out;
}

bool IsValidListMember(std::string_view prepared, std::string_view text, int length) {
  // Both sides are brought to the same width, so a typed "B" equals the entry "B " but not "AB".
  const std::string want = PadOrCut(text, length);
  size_t start = 0;
  while (start < prepared.size()) {
    size_t end = prepared.find('\0', start);
    if (end == std::string_view::npos) end = prepared.size();
    if (PadOrCut(prepared.substr(start, end - start), length) == want) return true;
    // Steps over the 0 byte; after the last one start equals the size, so no empty entry is
    // compared at the end.
    start = end + 1;
  }
  return false;
}

int DateCheckService(int field, int edit_type, const FieldTable& fields,
                     const std::vector<std::string>& values, std::string& edit_text, int& edit_length) {
  std::string v = Trim(edit_text.substr(0, static_cast<size_t>(std::max(edit_length, 0))));
  if (v.empty()) return 0;
  // The limit of two digits also keeps the result within the three-byte buffer below.
  if (!AllDigits(v) || v.size() > 2) return 1;
  const int n = std::atoi(v.c_str());
  bool ok = false;
  switch (edit_type) {
    case kTypeMonth:
      ok = n >= 1 && n <= 12;
      break;
    case kTypeDay: {
      // Two characters per month: April reads offsets 6 and 7, giving 30.
      static const char kMonthLengths[] = "312831303130313130313031";
      int max_day = 31;
      const int month = SiblingPart(field, kTypeMonth, fields, values);
      if (month >= 1 && month <= 12) {
        max_day = (kMonthLengths[(month - 1) * 2] - '0') * 10 + (kMonthLengths[(month - 1) * 2 + 1] - '0');
        // A year not filled in comes back as -1, which lets 29 February pass.
        const int year = SiblingPart(field, kTypeYear, fields, values);
        // Feb 29 only in a year divisible by 4 (two-digit years: 00 counts).
        if (month == 2 && (year < 0 || year % 4 == 0)) max_day = 29;
      }
      ok = n >= 1 && n <= max_day;
      break;
    }
    case kTypeYear:
      ok = true;  // any two digits
      break;
    default:
      ok = false;
  }
  if (!ok) return 1;
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02d", n);
  edit_text = buf;
  edit_length = 2;
  return 0;
}

double NumericValue(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // strtod stops at the first character it cannot use, so "12A" gives 12; a text with no leading
  // number gives 0.
  return end == t.c_str() ? 0 : v;
}

int ValueCheckService(int edit_type, std::string& edit_text, int decimals, int& edit_length,
                      bool right_justify, int length, bool zero_fill) {
  std::string v = Trim(edit_text.substr(0, static_cast<size_t>(std::max(edit_length, 0))));
  if (edit_type == kTypeText) {
    // Only a value made of digits is justified: a code with letters in it
    // stays as it was typed.
    if ((right_justify || zero_fill) && AllDigits(v)) {
      // Must come before the padding: the subtraction there is unsigned and would wrap for a
      // longer value.
      if (static_cast<int>(v.size()) > length) return 1;
      std::string pad(static_cast<size_t>(length) - v.size(), zero_fill ? '0' : ' ');
      v = pad + v;
      edit_text = v;
      edit_length = length;
    }
    return 0;
  }
  // A number.
  std::string sign;
  std::string body = v;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    if (body[0] == '-') sign = "-";
    body.erase(0, 1);
  }
  // Splits at the first point only; a second one stays in the fraction and fails the digit test,
  // so "1.2.3" is refused.
  const size_t point = body.find('.');
  std::string whole = point == std::string::npos ? body : body.substr(0, point);
  std::string frac = point == std::string::npos ? "" : body.substr(point + 1);
  // Refuses a blank, a lone sign and a lone point; "5." and ".5" go on.
  if (whole.empty() && frac.empty()) return 1;
  if ((!whole.empty() && !AllDigits(whole)) || (!frac.empty() && !AllDigits(frac))) return 1;
  // More places than allowed: rounded half up to the places allowed.
  const size_t places = static_cast<size_t>(std::max(decimals, 0));
  if (frac.size() > places) {
    const bool up = frac[places] >= '5';
    frac.resize(places);
    if (up) {
      // The carry runs through the digit text, so no binary fraction is involved. "9.995" to two
      // places: 999 turns to 000, k falls to -1, a 1 goes in front, and 1000 splits into 10 and
      // 00. ".5" to no places starts from an empty text and becomes 1.
      std::string all = whole + frac;
      int k = static_cast<int>(all.size()) - 1;
      while (k >= 0 && all[static_cast<size_t>(k)] == '9') all[static_cast<size_t>(k--)] = '0';
      if (k < 0)
        all.insert(all.begin(), '1');
      else
        ++all[static_cast<size_t>(k)];
      whole = all.substr(0, all.size() - places);
      frac = all.substr(all.size() - places);
    }
  }
  if (decimals > 0) frac.resize(places, '0');
  // Drop redundant leading zeros so "007" and "7" are the same number; keep one.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.empty()) whole = "0";
  // Tested after rounding, so "-0.4" with no decimals becomes "0", not "-0".
  if (sign == "-" && std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
      std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; }))
    sign.clear();
  std::string digits = whole + (decimals > 0 ? "." + frac : "");
  // Sign and point count towards the width. Passing this test also keeps the fill counts below
  // from wrapping.
  if (static_cast<int>(sign.size() + digits.size()) > length) return 1;
  std::string out;
  if (zero_fill) {
    out = sign + std::string(static_cast<size_t>(length) - sign.size() - digits.size(), '0') + digits;
  } else if (right_justify) {
    std::string s = sign + digits;
    out = std::string(static_cast<size_t>(length) - s.size(), ' ') + s;
  } else {
    out = sign + digits;
  }
  edit_text = out;
  edit_length = static_cast<int>(out.size());
  return 0;
}

// Swaps the columns in place, so a second call on the same table would undo the first.
void DateOrderService(int& position1, int& position2, FieldTable& fields) {
  for (size_t i = 1; i + 1 < fields.size(); ++i) {
    const int t = fields[i].Type, u = fields[i + 1].Type;
    if ((t == kTypeMonth && u == kTypeDay) || (t == kTypeMonthStamp && u == kTypeDayStamp)) {
      std::swap(fields[i].Column, fields[i + 1].Column);
      ++i;
    }
  }
  position1 = 2;
  position2 = 1;
}

std::vector<int> FieldVisitOrder(bool day_first, const FieldTable& fields, int field_count) {
  std::vector<int> order;
  for (int i = 1; i <= field_count; ++i) {
    // The day must lie inside both field_count and the table; otherwise the month is visited
    // alone, in its own place.
    const bool pair = i + 1 <= field_count && i + 1 < static_cast<int>(fields.size()) &&
                      ((fields[i].Type == kTypeMonth && fields[i + 1].Type == kTypeDay) ||
                       (fields[i].Type == kTypeMonthStamp && fields[i + 1].Type == kTypeDayStamp));
    if (day_first && pair) {
      order.push_back(i + 1);
      order.push_back(i);
      ++i;
    } else {
      order.push_back(i);
    }
  }
  return order;
}

// Finds current in the visit order and steps along it. Backward moves search for an editable
// field; forward moves take the next one whatever its type, so the result may be a display-only
// field.
int NextFieldService(int exit_key, bool day_first, int field_count, int current,
                     const FieldTable& fields, int current_page, bool search_entry) {
  const std::vector<int> order = FieldVisitOrder(day_first, fields, field_count);
  if (order.empty()) return field_count + 1;
  auto at = std::find(order.begin(), order.end(), current);
  const int idx = at == order.end() ? -1 : static_cast<int>(at - order.begin());
  auto editable = [&](int f) {
    return f >= 1 && f < static_cast<int>(fields.size()) &&
           IsEditedType(fields[f].Type);
  };
  switch (exit_key) {
    case kExitPrevious: {
      // At the first field, or when current is not in the order (idx -1), the loop does not run
      // and current stays, raised to at least 1.
      for (int k = idx - 1; k >= 0; --k)
        if (editable(order[k])) return order[k];
      return std::max(current, 1);
    }
    case kExitFirst: {
      for (int f : order)
        if (editable(f)) return f;
      return std::max(current, 1);
    }
    case kExitPageUp: {
      const int page = std::max(current_page - 1, 0);
      for (int f : order)
        if (editable(f) && fields[f].Page == page) return f;
      // With no editable field on that page, the first editable one on any page is taken.
      for (int f : order)
        if (editable(f)) return f;
      return std::max(current, 1);
    }
    default:
      if (idx < 0) return std::min(std::max(current + 1, 1), field_count + 1);
      if (idx + 1 >= static_cast<int>(order.size())) return field_count + 1;
      return order[idx + 1];
  }
}

}  // namespace platform::editing
