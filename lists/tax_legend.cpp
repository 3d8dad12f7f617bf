/*
 * Reads the tax table, builds a legend of the named tax slots, and turns a record's tax flags into
 * slot letters. BuildTaxLegend makes room by lowering the run's page length, and PrintPageFooter
 * later pads the page to that length, so the legend must be built before the footers. An empty
 * legend changes neither the page length nor the padding.
 */
#include "lists/tax_legend.h"

#include "frame/frame.h"
#include "frame/records/field.h"

namespace lists {
namespace {

constexpr int kLegendColumnStep = 32;
constexpr int kLegendNameWidth = 25;

std::string LegendRule() { return std::string(59, '-') + "TAXES" + std::string(67, '-'); }

}  // namespace

frame::TaxTable ReadListTaxTable(ListRun& run, frame::DataFile& tax_file) {
  frame::TaxTable taxes = frame::ReadTaxTable(run.f, tax_file);
  run.f.data.file_name = run.state.output_name;
  return taxes;
}

void BuildTaxLegend(ListRun& run, const frame::TaxTable& taxes, TaxLegend& legend) {
  legend.lines.clear();
  int entries = 0;
  for (int slot = 1; slot <= frame::kTaxSlots; ++slot) {
    if (!taxes.named(slot)) continue;
    // Entries 0, 4, 8 and so on open a new line; unnamed slots are not counted, so they leave no
    // gap.
    if (entries % kLegendEntriesPerLine == 0) {
      if (static_cast<int>(legend.lines.size()) == kMaxLegendLines) break;
      legend.lines.emplace_back(kLegendWidth, ' ');
    }
    std::string entry = std::string(1, frame::TaxSlotLetter(slot)) + "=";
    frame::records::SetField(entry, {3, kLegendNameWidth}, taxes.names[slot - 1]);
    // Entry 5 goes to offset 32 * (5 % 4) = 32 of the second line.
    legend.lines.back().replace(static_cast<std::size_t>(kLegendColumnStep * (entries % kLegendEntriesPerLine)),
                                entry.size(), entry);
    ++entries;
  }
  // Each call that yields lines lowers the length again, so build once a run.
  if (legend.wanted()) run.state.page_length -= static_cast<int>(legend.lines.size()) + 2;
}

std::string BuildTaxLetters(std::string_view tax_flags) {
  std::string letters;
  BuildTaxLetters(tax_flags, letters);
  return letters;
}

void BuildTaxLetters(std::string_view tax_flags, std::string& letters) {
  // Blanking every place first clears the previous record's letters.
  letters.assign(frame::kTaxSlots, ' ');
  for (int i = 1; i <= frame::kTaxSlots && i <= static_cast<int>(tax_flags.size()); ++i)
    if (tax_flags[static_cast<std::size_t>(i - 1)] == 'Y') letters[static_cast<std::size_t>(i - 1)] = frame::TaxSlotLetter(i);
}

void PrintPageFooter(ListRun& run, const TaxLegend& legend) {
  reports::PrintFrameState& s = run.state;
  if (legend.wanted()) {
    for (; s.line_counter < s.page_length; ++s.line_counter) WriteLine(run, " ");
    WriteLine(run, " ");
    WriteLine(run, LegendRule());
    ++s.line_counter;
    for (const std::string& line : legend.lines) {
      WriteLine(run, line);
      ++s.line_counter;
    }
  }
  PrintTerminatedNote(run);
}

}  // namespace lists
