#include "reports/rptopts/field_default_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/record_editor.h"
#include "platform/editing/field_checks.h"

namespace reports {
namespace pe = platform::editing;

namespace {

bool AllBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Whole numbers of the codes, held within a range no field count reaches.
int Rounded(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e6, 1e6))); }

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// The signed number at the start of a link code: sign and digits only.
int LinkOffset(const std::string& code) {
  std::size_t i = 0;
  int sign = 1;
  if (i < code.size() && (code[i] == '+' || code[i] == '-')) sign = code[i++] == '-' ? -1 : 1;
  long value = 0;
  while (i < code.size() && code[i] >= '0' && code[i] <= '9' && value < 100000) value = value * 10 + (code[i++] - '0');
  const int n = static_cast<int>(sign * value);
  return n == 0 ? 1 : n;
}

void CutLink(forms::FieldDefinition& field, FieldCodes& codes, const char* mark) {
  const std::size_t p = field.Default.find(mark);
  if (p == std::string::npos) return;
  const std::string code = field.Default.substr(p + 1);
  if (!code.empty() && code.back() == '&') codes.FieldLinkClear = true;
  field.Default.erase(p);
  codes.FieldLink = LinkOffset(code);
}

struct DateFields {
  forms::FieldTable& fields;
  int count;
  bool Has(int k) const { return k >= 1 && k <= count && k < static_cast<int>(fields.size()); }
};

void MonthShiftDefault(DateFields& d, int k, const DateParts& parts) {
  forms::FieldDefinition& field = d.fields[static_cast<std::size_t>(k)];
  const std::string& code = field.Default;
  // Whole centuries change neither the month nor the two-digit year.
  int shift = Rounded(LeadingNumber(code.substr(2)));
  if (shift == 0) shift = code[2] == '-' ? -1 : 1;
  shift %= 1200;
  if (shift == 0) shift = 1200;
  const int current_year = Rounded(LeadingNumber(parts.year));
  int m = Rounded(LeadingNumber(parts.month)) + shift;
  int y = current_year;
  while (m > 12) m -= 12, ++y;
  while (m < 1) m += 12, --y;
  field.Default = TwoDigits(m);
  if (y == current_year) return;
  int target = 0;
  if (d.Has(k + 2) && d.fields[static_cast<std::size_t>(k + 2)].Type == pe::kTypeYear) target = k + 2;
  else if (d.Has(k + 1) && d.fields[static_cast<std::size_t>(k + 1)].Type == pe::kTypeYear) target = k + 1;
  // A two-digit year wraps at the century: 99 + 1 is 00, 00 - 1 is 99.
  if (target) d.fields[static_cast<std::size_t>(target)].Default = TwoDigits(((y % 100) + 100) % 100);
}

void LastDayOfMonthDefault(DateFields& d, int k, const DateParts& parts) {
  if (!d.Has(k - 1)) return;
  const std::string& month_text = d.fields[static_cast<std::size_t>(k - 1)].Default;
  const double month = LeadingNumber(month_text);
  const int m = static_cast<int>(month);
  if (month != m || m < 1 || m > 12) return;
  int day = std::atoi(std::string("312831303130313130313031").substr(static_cast<std::size_t>(2 * m - 2), 2).c_str());
  // The year behind, or the current one when that is still a date code or
  // holds no number at all (a blank year, or no field behind).
  std::string year_text = d.Has(k + 1) ? d.fields[static_cast<std::size_t>(k + 1)].Default : std::string();
  if (StartsWith(year_text, "??") || StartsWith(year_text, "**") ||
      year_text.find_first_of("0123456789") == std::string::npos)
    year_text = parts.year;
  const int year = Rounded(LeadingNumber(year_text));
  if (day == 28 && year % 4 == 0) day = 29;
  d.fields[static_cast<std::size_t>(k)].Default = TwoDigits(day);
}

void DateCodeDefault(DateFields& d, int k, const DateParts& parts) {
  forms::FieldDefinition& field = d.fields[static_cast<std::size_t>(k)];
  const std::string& t = field.Default;
  switch (field.Type) {
    case pe::kTypeMonth:
      if (t.size() >= 3 && (t[2] == '-' || t[2] == '+')) MonthShiftDefault(d, k, parts);
      else field.Default = parts.month;
      break;
    case pe::kTypeDay:
      if (StartsWith(t, "???") || StartsWith(t, "***")) LastDayOfMonthDefault(d, k, parts);
      else field.Default = parts.day;
      break;
    case pe::kTypeYear: field.Default = parts.year; break;
    default: break;
  }
}

}  // namespace

void ShowOtherField(forms::EditorContext& ctx, int t) {
  const int keep = ctx.CurrentField;
  ctx.CurrentField = t;
  forms::ShowField(ctx);
  ctx.CurrentField = keep;
}

double LeadingNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  std::string number;
  if (text[i] == '+' || text[i] == '-') number.push_back(text[i++]);
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') number.push_back(c);
    else if (c == '.' && !point) point = true, number.push_back(c);
    else break;
  }
  return std::strtod(number.c_str(), nullptr);
}

void ParseFieldLinks(forms::FieldTable& fields, FieldCodeTable& codes, int count) {
  for (int k = 1; k <= count; ++k) {
    FieldCodes& c = codes[static_cast<std::size_t>(k)];
    c.FieldLink = 0;
    c.FieldLinkClear = false;
    forms::FieldDefinition& field = fields[static_cast<std::size_t>(k)];
    CutLink(field, c, "@-");
    CutLink(field, c, "@+");
  }
}

void ParseSkipLists(forms::FieldTable& fields, FieldCodeTable& codes, int count) {
  for (int k = 1; k <= count; ++k) {
    FieldCodes& c = codes[static_cast<std::size_t>(k)];
    forms::FieldDefinition& field = fields[static_cast<std::size_t>(k)];
    c.SkipValues.clear();
    c.SkipCount = 0;
    const std::size_t a = field.Default.find("//");
    const std::size_t b = field.Default.find("^^");
    if (a == std::string::npos || b == std::string::npos || b < a + 2) continue;
    c.SkipValues = field.Default.substr(a + 2, b - a - 2);
    if (AllBlank(c.SkipValues)) c.SkipValues.assign(static_cast<std::size_t>(field.Length), ' ');
    c.SkipCount = Rounded(std::fabs(LeadingNumber(field.Default.substr(b + 2))));
    if (c.SkipCount == 0) c.SkipCount = 1;
    field.Default.erase(a);
  }
}

DateParts PeriodParts(const std::string& p) {
  DateParts parts;
  parts.month = p.substr(0, 2);
  std::size_t sep = p.find('-');
  if (sep == std::string::npos) sep = p.find('/');
  parts.day = sep == std::string::npos ? p.substr(std::min<std::size_t>(2, p.size()), 2) : p.substr(sep + 1, 2);
  parts.year = p.size() >= 2 ? p.substr(p.size() - 2) : p;
  return parts;
}

void ApplyDateDefaults(forms::FieldTable& fields, int count, const DateParts& today, const std::string& today_text,
                       std::string& period_date) {
  if (period_date.size() < 6) period_date = today_text;
  const DateParts period = PeriodParts(period_date);
  DateFields d{fields, count};
  for (int k = 1; d.Has(k); ++k) {
    const std::string& t = fields[static_cast<std::size_t>(k)].Default;
    if (StartsWith(t, "??")) DateCodeDefault(d, k, today);
    else if (StartsWith(t, "**")) DateCodeDefault(d, k, period);
  }
}

void ApplyFieldLink(forms::EditorContext& ctx, const FieldCodeTable& codes, int i) {
  const FieldCodes& c = codes[static_cast<std::size_t>(i)];
  if (c.FieldLink == 0) return;
  const int t = i + c.FieldLink;
  if (t < 1 || t > ctx.FieldCount) return;
  const std::string value = ctx.FieldValue(i);
  if (value == ctx.field(i).Default) return;
  ctx.SetFieldValue(t, c.FieldLinkClear ? std::string() : value);
  ShowOtherField(ctx, t);
}

void ApplySkipList(forms::EditorContext& ctx, const FieldCodeTable& codes, int i) {
  const FieldCodes& c = codes[static_cast<std::size_t>(i)];
  const int w = ctx.field(i).Length;
  if (c.SkipCount <= 0 || w <= 0) return;
  const std::string value = ctx.FieldValue(i);
  const int pieces = Rounded(static_cast<double>(c.SkipValues.size()) / w);
  for (int j = 0; j < pieces; ++j) {
    const std::size_t at = static_cast<std::size_t>(j) * static_cast<std::size_t>(w);
    if (at < c.SkipValues.size() && c.SkipValues.substr(at, static_cast<std::size_t>(w)) == value) {
      ctx.CurrentField = std::min(i + c.SkipCount, ctx.FieldCount);
      return;
    }
  }
}

void JustifyFieldValue(forms::EditorContext& ctx, int i) {
  const forms::FieldDefinition& f = ctx.field(i);
  if (f.Type != pe::kTypeText || (f.ZeroFill == 0 && f.RightJustify == 0)) return;
  const std::string value = ctx.FieldValue(i);
  const std::size_t b = value.find_first_not_of(' ');
  if (b == std::string::npos) return;
  std::string v = value.substr(b, value.find_last_not_of(' ') - b + 1);
  if (v.find_first_not_of("0123456789") != std::string::npos || LeadingNumber(v) == 0) return;
  if (f.RightJustify && static_cast<int>(v.size()) < f.Length)
    v.insert(0, static_cast<std::size_t>(f.Length) - v.size(), ' ');
  if (f.ZeroFill) {
    const std::size_t first = v.find_first_not_of(' ');
    v.replace(0, first, first, '0');
  }
  if (v == value) return;
  ctx.SetFieldValue(i, v);
  ShowOtherField(ctx, i);
}

}  // namespace reports
