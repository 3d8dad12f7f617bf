// FILECOPY's copy list "QRXCOPY." + CompanyCode: a text file written by the
// program that starts FILECOPY, read item by item: source file name,
// destination file name, record length, and again for every file. Items are
// separated by commas or line ends (a blank line, or a line end right after
// a comma, separates nothing more); a name may stand in double quotes; a DOS
// end-of-file mark (byte 26) ends the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace utilities::filecopy {

inline constexpr const char* kCopyListPrefix = "QRXCOPY.";

// Program errors of a copy list that cannot be read as one.
inline constexpr int kErrorListIncomplete = 62;  // an entry without all three items, a broken item
inline constexpr int kErrorBadRecordLength = 13;  // the record length is not a whole number
// The record length goes to the ChainArea's 16-bit SortRecordLength.
inline constexpr long kMaxRecordLength = 32767;

struct CopyEntry {
  std::string source;
  std::string destination;
  long record_length = 0;
  friend bool operator==(const CopyEntry&, const CopyEntry&) = default;
};

struct CopyList {
  std::vector<CopyEntry> entries;
  int error_number = 0;  // 0: read whole
  std::string error;     // what is wrong, for the operator
};

// The entries of a copy list's bytes; on a fault the entries before it and
// the error. Never throws.
CopyList ReadCopyList(std::string_view text);

// A plain file name of the data directory: a base of 1 to 8 and an optional
// extension of 1 to 3 letters, digits or $ # & @ ! % _ - ~ ^, nothing else
// (no directory part, no drive, no blank).
bool IsPlainDataFileName(std::string_view name);

}  // namespace utilities::filecopy
