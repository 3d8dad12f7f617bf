/*
 * Decides defaults and validity for job fields. The rules for amounts, dates and text lines return
 * a small result and change nothing themselves; the title and keep-until defaults write into the
 * job record, and the custom format check asks the file system.
 */
#include "maintenance/jobedit/jobedit_field_rules.h"

#include <algorithm>

#include "platform/files/file_exists.h"
#include "platform/text/text.h"

namespace maintenance::jobedit {

// Only the space counts as blank, and an empty string passes too.
bool IsAllBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

void DefaultTitleFromDescription(const frame::records::JobRecord& job) {
  if (IsAllBlank(job.title_line1())) job.set_title_line1(job.ar_description());
}

// The match is exact: "F " or "f" gets the second rule.
AmountFieldRule AmountFieldFor(std::string_view code) {
  if (code == "F") return {true, true, false};
  return {false, false, true};
}

// The result tells which field was filled: [0] non-billing, [1] cancelled. A value already present
// is kept.
std::array<bool, 2> DefaultKeepUntil(const frame::records::JobRecord& job) {
  const std::string value = job.retainer() == "Y" ? "B" : "F";
  std::array<bool, 2> filled{false, false};
  if (IsAllBlank(job.keep_non_billing_until())) {
    job.set_keep_non_billing_until(value);
    filled[0] = true;
  }
  if (IsAllBlank(job.keep_cancelled_until())) {
    job.set_keep_cancelled_until(value);
    filled[1] = true;
  }
  return filled;
}

namespace {
bool FormatNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}
}  // namespace

// The length is tested after trimming, so "ABC     " gives IFF\ABC.IFF, while a dot, a backslash
// or an inner space makes the name invalid.
CustomFormatFile CustomFormatFileFor(std::string_view field) {
  const std::string name = platform::text::Trim(field);
  if (name.empty()) return {};
  if (name.size() > 8 || !std::all_of(name.begin(), name.end(), FormatNameCharacter))
    return {FormatNameCheck::kInvalid, ""};
  return {FormatNameCheck::kLookFor, "IFF\\" + name + ".IFF"};
}

// A blank name is accepted without a look at the disk. With no suite directory the path stays
// relative.
bool CustomFormatAccepted(std::string_view field, const std::string& suite_directory) {
  const CustomFormatFile file = CustomFormatFileFor(field);
  switch (file.check) {
    case FormatNameCheck::kBlank:
      return true;
    case FormatNameCheck::kInvalid:
      return false;
    case FormatNameCheck::kLookFor:
      break;
  }
  const std::string name =
      suite_directory.empty() ? file.dos_name : suite_directory + "\\" + file.dos_name;
  return platform::FileExists(name) == 0;
}

CompletionDateRule JudgeCompletionDate(const std::string& status,
                                       const std::string& status_before_change,
                                       const std::string& today_month,
                                       const std::string& today_day, const std::string& today_year,
                                       const std::string& month, const std::string& day,
                                       const std::string& year) {
  // Each blank part is filled by itself: month 03 with blank day and year, on 06/15/26, becomes
  // 03/15/26.
  CompletionDateRule rule{false, month, day, year, false};
  if (status == "C") {
    rule.required = true;
    if (IsAllBlank(rule.month)) rule.month = today_month;
    if (IsAllBlank(rule.day)) rule.day = today_day;
    if (IsAllBlank(rule.year)) rule.year = today_year;
  }
  // Tests the month as passed in, and only when the status has just become F.
  rule.final_hint = status == "F" && status_before_change != "F" && IsAllBlank(month);
  return rule;
}

bool AnyTextLine(const std::array<std::string, 15>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return !IsAllBlank(l); });
}

TextPrintWhenRule TextPrintWhenFor(const std::array<std::string, 15>& lines) {
  if (AnyTextLine(lines)) return {true, true, false};
  return {false, false, true};
}

}  // namespace maintenance::jobedit
