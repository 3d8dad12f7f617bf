// The end of RPTVIEW's report: kept under a name the operator types when
// RPTOPTS marked the run for a disk file, deleted otherwise.
//
// The report is only offered for saving when it exists; the saved file
// takes the name in one rename that replaces an older file of that name
// (never deleted first), and when the question or the rename fails the
// report stays where it is, also when the error path repeats the end.
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"

namespace reports {

inline constexpr const char* kFileNameQuestion =
    "Disk file name for saving this report (letters and/or numbers only) ";
inline constexpr int kSaveNameLength = 8;

// The state of the save across repeated runs of the end step.
struct SaveState {
  // Set while a save is under way; still set when the end step runs again
  // after an error, which then leaves the report alone.
  bool unfinished = false;
};

// DiskSaveMarks enclosed in the character 255 at both ends.
bool HasDiskSaveMarks(const std::string& marks);

// The typed entry (8 characters, blank-padded) as a file name: blanks taken
// out; nothing when it holds any other character than blanks, digits and
// capital letters, or only blanks.
std::optional<std::string> SaveNameOf(const std::string& entry);

// DataPath + name, with the separator DataPath may lack.
std::string SavedReportPath(const frame::Frame& f, const std::string& name);

// SaveReportAsDiskFile on the report `report_name`.
void SaveReportAsDiskFile(frame::Frame& f, SaveState& save, const std::string& report_name);

}  // namespace reports
