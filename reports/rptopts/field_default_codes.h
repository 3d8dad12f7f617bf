// The default codes of report definition fields, and their effects while
// the report options are edited:
//
//   "@+n" / "@-n" (a closing "&" clears)  field link: an accepted value that
//                     is not the default is copied to the field n places
//                     away (or that field is blanked)
//   "//values^^n"     skip list: when the value left forward is one of the
//                     fixed-width values, the next n fields are passed over
//   "??" / "**"       date defaults from today or from PeriodDate: a month
//                     ("??+n" shifts it, the year field behind following),
//                     a day ("???" the last day of the month in front), a
//                     year
//
// The codes are cut from the Default texts after the definition is read
// (ParseFieldLinks, ParseSkipLists, ApplyDateDefaults, in that order),
// before the field values are set from the defaults.
#pragma once

#include <string>
#include <vector>

#include "forms/editor_context.h"

namespace reports {

// The report options' own per-field tables beside the form engine's.
struct FieldCodes {
  std::string FieldHelpText;
  int FieldLink = 0;
  bool FieldLinkClear = false;
  std::string SkipValues;
  int SkipCount = 0;
};
using FieldCodeTable = std::vector<FieldCodes>;  // fields 1..count at 1..count

// A text read as BASIC reads a number: leading blanks, a sign, digits and
// one point; the reading stops at the first other character (0 when none).
double LeadingNumber(const std::string& text);

// Fields 1..count.
void ParseFieldLinks(forms::FieldTable& fields, FieldCodeTable& codes, int count);
void ParseSkipLists(forms::FieldTable& fields, FieldCodeTable& codes, int count);

// Two-digit month, day and year.
struct DateParts {
  std::string month, day, year;
};
// The parts of a PeriodDate text: month at 1-2, day after the first "-" (or
// "/", or at 3-4 with neither), year the last two characters.
DateParts PeriodParts(const std::string& period_date);
// The "??" and "**" defaults of fields 1..count. A PeriodDate shorter than
// 6 characters is first replaced by today_text (MM-DD-YYYY).
void ApplyDateDefaults(forms::FieldTable& fields, int count, const DateParts& today, const std::string& today_text,
                       std::string& period_date);

// The effects on field i just accepted (the editor's current field), run
// by the options' after-field routine.
void ApplyFieldLink(forms::EditorContext& ctx, const FieldCodeTable& codes, int i);
// Left forward (Enter or Down) with a value of the skip list: the current
// field moves on so that the editor's next step passes over SkipCount
// fields (at most to the last field).
void ApplySkipList(forms::EditorContext& ctx, const FieldCodeTable& codes, int i);
// Shows field t again at its place, the editor's current field kept.
void ShowOtherField(forms::EditorContext& ctx, int t);
// A text field with ZeroFill or RightJustify whose value is a number other
// than 0 written in digits only: justified to the field's length.
void JustifyFieldValue(forms::EditorContext& ctx, int i);

}  // namespace reports
