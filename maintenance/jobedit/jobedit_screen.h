// The job program's screen definition: four pages over the JOB record, its
// tax questions and its invoice text lines.
#pragma once

namespace maintenance::jobedit {

extern const char* const kJobScreen;

// Field numbers the program's rules name.
inline constexpr int kClientField = 1, kJobNumberField = 2, kExecutiveField = 3,
                     kDescriptionField = 4, kTitleField = 5, kStatusField = 7,
                     kOpenedYearField = 10, kCompletedMonthField = 11, kCompletedDayField = 12,
                     kCompletedYearField = 13, kRetainerField = 14, kKeepCancelledField = 15,
                     kKeepNonBillingField = 16, kChargeTimeField = 22, kHourlyRateField = 23,
                     kMarkupHowField = 24, kMarkupPercentField = 25, kPoNumberField = 27,
                     kInvoiceToField = 30, kFormatNameField = 37, kFirstTaxField = 38,
                     kFirstTextField = 56, kLastTextField = 70, kPrintWhenField = 71,
                     kJobFieldCount = 71;

// The JOB record positions (1-based) and widths fields 1 to 37 and 71 are
// bound to; width 0 for the fields kept outside the record.
struct JobFieldPlace {
  int pos;
  int width;
};
JobFieldPlace JobFieldPlaceOf(int field);

}  // namespace maintenance::jobedit
