// CATLIST, the billing category list: every record of BILLCAT in category
// number order, laid out by its type, with the letters of its taxes and, on
// request, the tax legend at the foot of every page; then, on a page of its
// own, the table of the category number ranges that the production-billing
// control record PBCONTRL gives each billing type.
#pragma once

#include <string>

#include "frame/data_access.h"
#include "lists/print_frame.h"
#include "lists/report_headings.h"
#include "lists/tax_legend.h"

namespace lists::catlist {

inline constexpr const char* kCategoryListTitle = "Print Billing Category List";

class CategoryList : public ListProgram {
 public:
  std::string Title() const override { return kCategoryListTitle; }
  void ParseOptions(ListRun& run) override { ParseCategoryListOptions(run); }
  void OpenFiles(ListRun& run) override;
  void SetUpFormats(ListRun& run) override { SetUpCategoryListFormats(run); }
  void PrintPageHeading(ListRun& run) override;
  int ListFileOp(ListRun& run) override;
  bool SelectRecord(ListRun& run) override;
  void PrintEntry(ListRun& run) override { PrintCategoryEntry(run); }
  void EndOfReport(ListRun& run) override { PrintCategoryRangeTable(run); }
  void CloseFiles(ListRun& run) override { CloseCategoryListFiles(run); }
  std::string ChooseNextProgram(ListRun& run) override { return ChooseNextAfterCategoryList(run); }

  void ParseCategoryListOptions(ListRun& run);
  void SetUpCategoryListFormats(ListRun& run);
  void PrintCategoryEntry(ListRun& run);
  void PrintCategoryRangeTable(ListRun& run);
  void CloseCategoryListFiles(ListRun& run);
  std::string ChooseNextAfterCategoryList(ListRun& run);

  bool tax_legend_wanted = false;
  frame::DataFile category, tax, control;
  TaxLegend legend;
  ReportHeadingLines range_heading;  // the heading of the table's page (79 wide)
};

}  // namespace lists::catlist
