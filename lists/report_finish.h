// The end of a list report with a page footer: the footer with the tax
// legend and the terminated note, the no-records line, the end codes.
#pragma once

#include "lists/print_frame.h"
#include "lists/tax_legend.h"

namespace lists {

// FinishListReport: PrintPageFooter; when no entry was printed, the
// no-records line; then the report-end codes without a line end and the
// form-feed codes with one.
void FinishListReport(ListRun& run, const TaxLegend& legend, int entries_printed);

}  // namespace lists
