// The printer device "LPT1:". Its sink is an administrator's setting from
// the suite configuration, one of:
//
//   "file:/path/of/file"   the bytes are appended to the file, unchanged
//   "command:lp -d QUEUE"  the command is started (no shell: the text is
//                          split into words at blanks and tabs, the first
//                          word looked up on PATH) with the bytes on its
//                          standard input, unchanged; one run per Open
//
// The device "LPT1:" itself is opened with OpenLpt1: the setting comes from
// SUITE_LPT1, unless the workstation's print capture is on
// (platform/capture), which sends each Open..Close as one job to the
// capture's print queue through `lp`.
//
// Faults reach the caller as ProgramError with the printer error numbers of
// program_error.h, which the print frame answers with its retry:
//   24 time-out      the command does not take the bytes within the write
//                    time-out, or does not end within the close time-out
//   25 device fault  no or bad setting; the file or command cannot be
//                    opened, started or written; the command was killed
//   27 out of paper  the command ended with a non-zero exit status
// After a fault the printer is closed; the caller's retry opens it again
// (Write on a closed printer with a setting reopens it first), so the
// bytes that failed are written again.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// The sink of "LPT1:" (set by the menu stand-in from the suite configuration).
inline constexpr const char* kLpt1Env = "SUITE_LPT1";

// The words of a command setting, split at blanks and tabs.
std::vector<std::string> SplitCommandWords(std::string_view command);

class Printer {
 public:
  struct Timeouts {
    std::chrono::milliseconds write{30000};  // a write that makes no progress
    std::chrono::milliseconds close{60000};  // the command ending after input
  };

  Printer() = default;
  explicit Printer(Timeouts timeouts) : timeouts_(timeouts) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void Open(std::string_view setting);
  // The printer "LPT1:" of the workstation whose own directory (a host
  // path) keeps its print capture: the capture's queue while the capture is
  // on, else the SUITE_LPT1 setting. A capture on a network printer that
  // has no queue is a device fault.
  void OpenLpt1(const std::string& station_directory);
  void Write(std::string_view bytes);
  // Ends the output: the file is synced and closed, the command's input is
  // closed and its end awaited.
  void Close();
  bool IsOpen() const { return open_; }

 private:
  enum class Kind { kNone, kFile, kCommand };
  void OpenCommand(std::vector<std::string> words);
  void Reopen();
  void OpenFile();
  void StartCommand();
  void WriteAll(std::string_view bytes);
  [[noreturn]] void Fail(int number, const std::string& detail);
  // Closes the command's input and waits, up to the close time-out, for
  // its end; its wait status. Time-out: the command is killed, error 24.
  int AwaitCommand();
  void KillCommand() noexcept;

  Timeouts timeouts_;
  std::string setting_;
  Kind kind_ = Kind::kNone;
  std::string target_;              // file path
  std::vector<std::string> words_;  // command words
  bool open_ = false;
  int fd_ = -1;
  pid_t child_ = -1;
};

}  // namespace platform
