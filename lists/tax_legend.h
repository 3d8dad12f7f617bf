// The tax letters of a list and the tax legend at the foot of its pages.
// Both follow the suite's tax table (frame/tax_table.h): the letter a list
// prints for tax flag i is the letter of slot i, and the legend names each
// slot's tax under that letter, so a list reads as the job program showed
// its tax questions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/data_access.h"
#include "frame/tax_table.h"
#include "lists/print_frame.h"

namespace lists {

inline constexpr int kLegendWidth = 131;
inline constexpr int kLegendEntriesPerLine = 4;
inline constexpr int kMaxLegendLines = 5;

// The legend of one run: its lines, empty while the run prints none.
struct TaxLegend {
  std::vector<std::string> lines;
  bool wanted() const { return !lines.empty(); }
};

// Reads the tax table from PBTAX (open), then sets the file-name text back
// to the output name, as every list-file operation does.
frame::TaxTable ReadListTaxTable(ListRun& run, frame::DataFile& tax_file);

// BuildTaxLegend: one entry per named slot, its letter, "=" and its 25-
// character name, four to a line at columns 1, 33, 65 and 97 of a line of
// 131 blanks (at most 5 lines). With any line, the page length is lowered by
// the legend's lines and 2 (the blank line and the rule above it).
void BuildTaxLegend(ListRun& run, const frame::TaxTable& taxes, TaxLegend& legend);

// BuildTaxLetters: 18 characters, character i the letter of slot i when
// flag i is "Y", else a blank, so each letter keeps its place.
std::string BuildTaxLetters(std::string_view tax_flags);
// The same into `letters`, keeping its room: for a line made once a record.
void BuildTaxLetters(std::string_view tax_flags, std::string& letters);

// PrintPageFooter, before every new page heading and at the end of the
// report: with a legend, lines of one blank until the line counter reaches
// the page length, one more (not counted), the rule of 59 "-", "TAXES" and
// 67 "-", and the legend lines; then the terminated note, without a line
// end, when the operator stopped.
void PrintPageFooter(ListRun& run, const TaxLegend& legend);

}  // namespace lists
