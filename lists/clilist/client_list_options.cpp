#include "lists/clilist/client_list_options.h"

#include <algorithm>

#include "frame/number_text.h"
#include "frame/records/field.h"
#include "platform/text/text.h"

namespace lists::clilist {
namespace {

constexpr int kRangeLineWidth = 131;

// Characters `from` to `thru` (1-based) of the answers, blank beyond their end.
std::string Answer(const std::string& answers, int from, int thru) {
  return frame::records::GetField(answers, {from, thru - from + 1});
}

bool Blank(std::string_view s) { return frame::IsBlank(s) != 0; }

// A blank thru bound takes the from bound when one is given.
void CompleteBounds(const std::string& from, std::string& thru) {
  if (!Blank(from) && Blank(thru)) thru = from;
  if (Blank(thru)) thru = kNoUpperBound;
}

// "Clients " + from + " thru " + thru, each side the code and the name
// bound joined by "-" where both stand.
std::string RangeText(const ClientListOptions& o) {
  std::string from = Blank(o.code_from) ? "" : o.code_from;
  if (!Blank(o.name_from)) from += (from.empty() ? "" : "-") + o.name_from;
  std::string thru = o.code_thru == kNoUpperBound ? "" : o.code_thru;
  if (!thru.empty()) thru += "-";
  if (o.name_thru != kNoUpperBound) thru += o.name_thru;
  if (!thru.empty() && thru.back() == '-') thru.pop_back();
  return "Clients " + from + " thru " + thru;
}

std::string Centred(const std::string& text) {
  const int indent = (kRangeLineWidth - static_cast<int>(text.size())) / 2;
  return std::string(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ') + text;
}

}  // namespace

ClientListOptions ParseClientListOptions(std::string_view answer_text) {
  const std::string answers(answer_text);
  ClientListOptions o;
  o.no_range = Blank(Answer(answers, 5, 22));
  o.screen = Answer(answers, 23, 23) == "S";
  const std::string kind = Answer(answers, 1, 1);
  o.tax_legend = kind == "C" && Answer(answers, 3, 3) == "Y";
  o.rates_detail = Answer(answers, 4, 4) == "Y";
  o.code_from = Answer(answers, 5, 8);
  o.code_thru = Answer(answers, 9, 12);
  CompleteBounds(o.code_from, o.code_thru);
  o.name_from = platform::text::UpperAscii(Answer(answers, 13, 17));
  o.name_thru = platform::text::UpperAscii(Answer(answers, 18, 22));
  CompleteBounds(o.name_from, o.name_thru);
  o.code_order = Answer(answers, 2, 2) == "C";
  o.short_list = kind == "A";
  o.range_line = Centred(o.no_range ? "All Clients" : RangeText(o));
  return o;
}

bool ClientInRange(const ClientListOptions& o, std::string_view client_code, std::string_view client_name) {
  if (client_code > o.code_thru || client_code < o.code_from) return false;
  // The first five characters of the name in upper case, in place of a string of their own.
  char upper[5];
  const std::size_t n = std::min(client_name.size(), sizeof upper);
  for (std::size_t i = 0; i < n; ++i) upper[i] = platform::text::UpperAscii(client_name[i]);
  const std::string_view name(upper, n);
  return !(name > o.name_thru || name < o.name_from);
}

}  // namespace lists::clilist
