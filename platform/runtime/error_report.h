// The fatal-error report and the key wait of the second error trap.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace platform {

// What the report shows.
struct ErrorReport {
  int error_number = 0;  // the program error being handled
  int status = 0;        // the last DataManager status
  int status2 = 0;       // its second status word
  std::string company_code;
  int op = 0;            // the last DataManager operation
  std::string file_name; // the file of the last data-manager call
};

// Saves the screen into the WorkArray slot, then draws a framed report in
// the middle of the screen (white on red):
//
//   ┌─────────────────── Program error ────────────────────┐
//   │  Error number:    245                                │
//   │  Status:          0       Second status:  0          │
//   │  Operation:       5                                  │
//   │  File:            JOB                                │
//   │  Company:         ABC                                │
//   │                                                      │
//   │  Press any key to continue.                          │
//   └──────────────────────────────────────────────────────┘
//
// beeps once, flushes keys typed ahead, and waits for one key, which it
// returns; the report stays on the screen (the caller goes on and clears
// it). The file name is shown as it stands, its length byte (a leading
// byte below 32) left out.
std::string ErrorReportService(Console& console, std::span<std::uint16_t> work_array, int slot,
                               const ErrorReport& report);

// The argument order of the frame's call: status, second status,
// CompanyCode, op, file name, WorkArray slot, plus the error number.
std::string ErrorReportService(Console& console, int status, int status2,
                               std::string_view company_code, int op, std::string_view file_name,
                               std::span<std::uint16_t> work_array, int slot, int error_number);

// The key wait of a program that failed again while ending: line 24 tells
// what failed (cut to the line), line 25 which keys do what (Esc ends the
// program at once, any other key tries the end again); waits for a key,
// flushing keys typed ahead, and returns it.
std::string ErrorKeyService(Console& console, std::string_view what_failed);

}  // namespace platform
