// The job program's rules for leaving a field, as pure decisions: what the
// field editor must change (types, required flags, values) and what it must
// show. The program applies them to its screen.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frame/records/job_record.h"

namespace maintenance::jobedit {

bool IsAllBlank(std::string_view s);

// Job title line 1 takes the A/R statement description while it is blank.
void DefaultTitleFromDescription(const frame::records::JobRecord& job);

// A code "F" (fixed) makes its amount field a required number; any other
// code makes it display-only, not required and blank.
struct AmountFieldRule {
  bool enterable = false;  // number field (type 2), else display-only (type 6)
  bool required = false;
  bool blank_value = false;  // the field is set to blanks and redrawn
};
AmountFieldRule AmountFieldFor(std::string_view code);

// Keep non-billing until, then keep cancelled until: a blank one becomes "B"
// when the job has a retainer ("Y"), else "F". Returns which were filled
// (non-billing, cancelled).
std::array<bool, 2> DefaultKeepUntil(const frame::records::JobRecord& job);

// The custom invoice format file of a format name typed by the operator. The
// name, without leading and trailing blanks, must be 1 to 8 letters, digits,
// "_" or "-", so that no typed text can name a file outside the IFF folder.
enum class FormatNameCheck {
  kBlank,     // no custom format: nothing to check
  kInvalid,   // refused without looking for a file
  kLookFor,   // the file `dos_name` must exist
};
struct CustomFormatFile {
  FormatNameCheck check = FormatNameCheck::kBlank;
  std::string dos_name;  // "IFF\NAME.IFF"
};
CustomFormatFile CustomFormatFileFor(std::string_view field);
// The whole check: true when the field may be left (blank, or the file
// exists below `suite_directory`, "" = the current directory).
bool CustomFormatAccepted(std::string_view field, const std::string& suite_directory = "");

// The completion date, decided when the last part of the opening date is
// left. A closed job ("C") needs it: blank parts take today's date.
struct CompletionDateRule {
  bool required = false;
  std::string month, day, year;  // the three fields after the rule
  bool final_hint = false;       // show kFinalHintMessage and wait
};
inline constexpr const char* kFinalHintMessage =
    "If you enter date work completed, EOM will optionally close job.  Press <Enter>";
CompletionDateRule JudgeCompletionDate(const std::string& status,
                                       const std::string& status_before_change,
                                       const std::string& today_month,
                                       const std::string& today_day, const std::string& today_year,
                                       const std::string& month, const std::string& day,
                                       const std::string& year);

// Print above text when? is entered (and required) only when some invoice
// text line holds text; otherwise it is display-only, not required, blank.
struct TextPrintWhenRule {
  bool enterable = false;
  bool required = false;
  bool blank_value = false;
};
TextPrintWhenRule TextPrintWhenFor(const std::array<std::string, 15>& lines);
bool AnyTextLine(const std::array<std::string, 15>& lines);

}  // namespace maintenance::jobedit
