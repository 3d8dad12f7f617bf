// Arbitrary bytes as a report definition (full or sort-only): the reader
// reports or accepts, never crashes; an accepted definition keeps its
// counts within the tables, and its default codes and help references can
// be worked through as the report options do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "reports/rptopts/field_default_codes.h"
#include "reports/rptopts/field_info_window.h"
#include "reports/rptopts/report_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  reports::SortSection sort;
  if (!reports::ParseSortOnlyDefinition(text, sort) && sort.keys.size() > reports::kMaxSortKeys) std::abort();
  reports::ReportDefinition d;
  if (reports::ParseReportDefinition(text, d)) return 0;
  if (d.FieldCount < 0 || d.FieldCount > reports::kMaxReportFields) std::abort();
  if (d.screens.empty() || d.screens.size() > reports::kMaxScreens) std::abort();
  for (const auto& screen : d.screens)
    if (screen.size() >= reports::kMaxScreenLines) std::abort();
  if (d.sort && d.sort->keys.size() > reports::kMaxSortKeys) std::abort();
  reports::FieldCodeTable codes(d.fields.size());
  for (int i = 1; i <= d.FieldCount; ++i) codes[static_cast<std::size_t>(i)].FieldHelpText = d.help_texts[static_cast<std::size_t>(i)];
  reports::ParseFieldLinks(d.fields, codes, d.FieldCount);
  reports::ParseSkipLists(d.fields, codes, d.FieldCount);
  std::string period = size > 0 && (data[0] & 1) ? std::string(text.substr(0, 8)) : "";
  reports::ApplyDateDefaults(d.fields, d.FieldCount, {"12", "31", "99"}, "12-31-1999", period);
  for (int i = 1; i <= d.FieldCount; ++i)
    if (reports::FieldHelpLines(codes, i, d.FieldCount).size() > reports::kMaxInfoLines) std::abort();
  return 0;
}
