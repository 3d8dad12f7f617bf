// FILECOPY: copies the files of the copy list "QRXCOPY." + CompanyCode, each
// from a source name to a destination name in the data directory, showing
// the totals first and a progress bar while it works. Every entry is checked
// before anything is copied: both names must be plain file names of the
// data directory, the source a file there, and the destination not the
// source itself. A destination is replaced only by a complete copy. At the
// end FILECOPY switches to NextProgram (RunStatus 1 after an error).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/program_startup.h"
#include "utilities/filecopy/filecopy_list.h"

namespace utilities::filecopy {

// Program errors.
inline constexpr int kErrorHostCopyFailed = 241;
inline constexpr int kErrorNetFileCall = 248;
inline constexpr int kErrorRefusedName = 64;       // not a plain file name, or a copy onto itself
inline constexpr int kErrorSourceMissing = 53;

inline constexpr int kProgressLine = 22;
inline constexpr int kBarColumn = 16;
inline constexpr int kBarWidth = 50;
inline constexpr int kMessageLine = 15;
inline constexpr int kRefusalLine = 20;  // below the fatal-error report
inline constexpr const char* kMarkerFile = "PCCOPY";

inline constexpr const char* kCopyTitle = "ZANTO COPY UTILITY V2.0";
inline constexpr const char* kFilesLabel = "NUMBER OF FILES TO COPY =   ";
inline constexpr const char* kCharactersLabel = "TOTAL NUMBER OF CHARACTERS =";
inline constexpr const char* kCompletedText = "COPY OPERATION COMPLETED.";

struct CopyState {
  frame::Frame frame;
  std::vector<CopyEntry> entries;
  int files_counted = 0;
  double total = 0;   // characters of every source
  double copied = 0;  // characters copied so far
  int file_counter = 0;
  std::int64_t size = 0;  // of the current source
  bool pccopy = false;
  // Why the run stopped, shown under the fatal-error report.
  std::string refusal;
};

frame::ProgramHooks CopyProgramHooks(CopyState& s);

// The main flow: the screen, the totals pass, every entry copied, the end text.
void CopyFiles(CopyState& s);
// Reads and checks the copy list, adds up the sources, shows the totals.
void CountFilesToCopy(CopyState& s);
void CopyOneFile(CopyState& s, const CopyEntry& entry);
void CopyProgressBar(CopyState& s);
// 79 blanks on the line, then the text centred on it.
void CenteredMessageLine(frame::Frame& f, const std::string& text, int line);

// The copy list's name: DataPath + "QRXCOPY." + CompanyCode.
std::string CopyListName(const frame::Frame& f);
// Empty when the entry (numbered from 1) may be copied; else why not, with
// the program error it raises.
struct Refusal {
  int number = 0;
  std::string message;
};
Refusal CheckCopyEntry(const frame::Frame& f, const CopyEntry& entry, int n);

// "###%" of PRINT USING: the number right-aligned in three places, then "%".
std::string PercentText(int percent);

}  // namespace utilities::filecopy
