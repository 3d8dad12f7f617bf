// The program switch: the ChainArea bytes are written to the chain file and
// the running process is replaced by the next program of the suite.
//
// The chain file is named by SUITE_CHAIN. The next program is found by its
// name only, lower-cased, in the suite's program directory (SUITE_PROGRAMS,
// else the directory of the running executable); the menu names PBMMENU,
// MBMMENU, ARMMENU and XQMMENU start the menu stand-in "suitemenu". A name
// is never a path or a command: anything but 1 to 8 ASCII letters and digits,
// or a name with no executable there, is a failed switch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/program_error.h"

namespace platform {

inline constexpr const char* kChainEnv = "SUITE_CHAIN";
inline constexpr const char* kProgramsEnv = "SUITE_PROGRAMS";
inline constexpr const char* kMenuProgram = "suitemenu";

// Program errors of a failed switch (numbers of the table in program_error.h).
inline constexpr int kErrorNoSuchProgram = kErrorFileNotFound;  // bad name, or no executable of that name
inline constexpr int kErrorSwitchFailed = kErrorPathAccess;     // chain file not written, or the start failed

// The first program of a run (the menu, started from a shell) owns the
// chain file: with SUITE_CHAIN unset or empty, a private file is made and
// named in SUITE_CHAIN, and the process forks. The child returns and goes on
// as the program; it and every program it becomes by a switch (the menu
// again, too) use that one file. The parent waits until the last of them
// has ended, however it ended, removes the file and ends the same way (the
// same exit status, or the same signal); SIGINT, SIGTERM, SIGHUP and SIGQUIT
// sent to it are passed on to the running program. With a chain file named
// already, it returns at once and owns nothing: the file belongs to whoever
// named it. Throws ProgramError(kErrorSwitchFailed) when no file can be made.
void OwnChainFile();

// The bytes of the chain file named by SUITE_CHAIN; nothing when the
// variable is unset or empty or the file cannot be read.
std::optional<std::string> ReadChainFile();

// Write the chain bytes to the SUITE_CHAIN file (a temporary file in the
// same directory, synced, renamed over). SUITE_CHAIN unset or empty: a new
// private file (mode 0600) in the temporary directory is made and
// SUITE_CHAIN set to it in this process's environment. Throws
// ProgramError(kErrorSwitchFailed) when the file cannot be written.
void WriteChainFile(std::string_view chain_bytes);

// 1 to 8 ASCII letters and digits.
bool IsValidProgramName(std::string_view name);

// The words of a failed switch to `name` for want of the program, as the
// error traps show them.
std::string NoSuchProgramText(std::string_view name);

// The executable's file name for a program name: lower case, the four menu
// names mapped to "suitemenu". Nothing for an invalid name.
std::optional<std::string> ProgramFileName(std::string_view name);

// What the operator is told when a program of the suite is not in the
// program directory (a program not built yet).
std::string MissingProgramNote(std::string_view name);

// The suite's program directory: SUITE_PROGRAMS, else the directory of
// /proc/self/exe.
std::string ProgramDirectory();

// The host path of the program's executable (a regular file that may be
// executed) in the program directory; nothing when there is none.
std::optional<std::string> FindProgram(std::string_view name);

// Replace this process with the program of that name: check and look up the
// name, write the chain file, then execv the executable with argv[0] only
// (the environment is kept, SUITE_CHAIN included). Returns only by throwing:
// ProgramError(kErrorNoSuchProgram) for a bad or unknown name (nothing is
// written then), ProgramError(kErrorSwitchFailed) when the chain file cannot
// be written or the exec fails.
//
// The caller hands the terminal over (Console::HandOver) before calling:
// the exec gives the next program a terminal in its normal modes, the last
// screen still on it. A caller whose switch fails takes the console back
// (Console::TakeBack).
[[noreturn]] void SwitchToProgram(std::string_view name, std::string_view chain_bytes);

}  // namespace platform
