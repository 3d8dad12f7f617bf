// The answers come from RPTOPTS through the ChainArea: over any text the
// parse gives bounds of their widths (or no upper bound), a range line that
// fits the report's width, and a selection that keeps to the bounds.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/clilist/client_list_options.h"

namespace {

bool Bound(const std::string& b, std::size_t width, bool may_be_open) {
  return b.size() == width || (may_be_open && b == lists::clilist::kNoUpperBound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view answers = text.substr(0, std::min<std::size_t>(size, 40));
  const std::string_view client = text.substr(answers.size());
  const lists::clilist::ClientListOptions o = lists::clilist::ParseClientListOptions(answers);
  if (!Bound(o.code_from, 4, false) || !Bound(o.code_thru, 4, true)) abort();
  if (!Bound(o.name_from, 5, false) || !Bound(o.name_thru, 5, true)) abort();
  if (o.range_line.size() > 131) abort();
  if (o.tax_legend && o.short_list) abort();
  const std::string_view code = client.substr(0, std::min<std::size_t>(client.size(), 4));
  const std::string_view name = client.substr(code.size());
  if (lists::clilist::ClientInRange(o, code, name) && (code < o.code_from || code > o.code_thru)) abort();
  return 0;
}
