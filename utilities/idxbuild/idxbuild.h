// IDXBUILD: rebuilds the index files of the suite's data files. A menu
// starts it with the name of a reindex control file in SortDataFile; the
// control file lists the data files and the index dictionary XQIDX says how
// each is keyed. The operator chooses how (method 1: every listed file; 2:
// only those whose index the DataManager refuses; 3: the files marked in a
// grid, each optionally purged of its empty records first; 4: the files of
// an installed module, then as 3); StartMode "AUTO" rebuilds every listed
// file without asking. At the end it switches to NextProgram.
//
// While a file is rebuilt it is held (op 19), so other workstations wait or
// are told the file is busy and none of their updates is lost; the new index
// (and, after a purge, the new data file) is built aside in the station's
// work directory and put in place by renames that leave a consistent pair at
// every instant (platform/datamanager/pair_replacement.h).
#pragma once

#include <string>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "platform/index/key_slot.h"
#include "platform/locks/lock_service.h"
#include "platform/program_error.h"

namespace utilities::idxbuild {

inline constexpr const char* kProgramName = "IDXBUILD";
inline constexpr const char* kScreenTitle = "Recreate File Indexes";
inline constexpr const char* kDefaultControlFile = "XQREIDX.CTL";
// The one control file read from the current directory instead of DataPath.
inline constexpr const char* kCurrentDirectoryControlFile = "ZANTOTRM.CTL";
inline constexpr char kAnswerEsc = 27;

// Program errors of the control file (the "Bad reindex control file" line
// stands before the report of errors 120 to 125).
inline constexpr int kErrorControlNameTooLong = 124;
inline constexpr int kErrorNotInDictionary = 125;

// A program error with a sentence for the operator, shown on the screen
// above the fatal report.
class ReindexRefused : public platform::ProgramError {
 public:
  ReindexRefused(int number, std::string message)
      : ProgramError(number, message), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

struct Reindex {
  frame::Frame frame;
  frame::DataFile dictionary;  // XQIDX

  platform::index::KeySlotTable slots;
  bool too_many_lines = false;  // the control file had lines beyond 60 slots

  char answer = '1';           // "1" to "4", or kAnswerEsc
  bool check_opens = false;    // method 2
  bool select = false;         // methods 3 and 4
  bool cancelled = false;      // Esc in the selection grid
  bool last_pass = true;
  bool restore_default = false;  // SortDataFile back to XQREIDX.CTL after the pass
  int module_choice = 0;         // the module chooser's last choice (0 none)
  std::string rebuilt_last;      // data file name of the file rebuilt last

  // Why the program stops, shown above the fatal report ("" none).
  std::string refusal;
  // This station's one rebuild at a time.
  platform::HeldLocks run_lock;
};

// The program from start-up to the switch.
void ReindexMain(Reindex& r);
// The end step: after an error the error exit (XQIDX and every file closed,
// RunStatus 1); then the switch to NextProgram, or the end.
void ExitToNextProgram(Reindex& r);
// The error trap's pre-check: "Bad reindex control file " + SortDataFile +
// "." on row 22 for errors 120 to 125, and the reason of a refusal.
void BadControlFileHook(Reindex& r);

int RunIdxbuild(Reindex& r);

}  // namespace utilities::idxbuild
