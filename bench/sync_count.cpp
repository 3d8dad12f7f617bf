/*
 * Walks a system call log once, line by line, keeping a set of the descriptors currently open for
 * synchronous writing. Opens and closes update that set throughout the log, so a file opened
 * before the start mark is still recognised; syncs and writes are added up only between the marks.
 */
#include "bench/sync_count.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace bench {
namespace {

// The call's name and the text between its parentheses, and the result
// after " = "; false for lines that are not one whole call.
bool SplitCall(const std::string& line, std::string& name, std::string& arguments, long& result) {
  // Skips the leading process id. For `812 pwrite64(5, "x", 1, 0) = 1` the name is pwrite64, the
  // arguments start at 5 and the result is 1.
  std::size_t at = line.find_first_not_of("0123456789 ");
  if (at == std::string::npos) return false;
  const std::size_t open = line.find('(', at);
  // Searched from the right, because a quoted argument may itself contain " = ".
  const std::size_t equals = line.rfind(" = ");
  if (open == std::string::npos || equals == std::string::npos || equals < open) return false;
  if (line.find("<unfinished") != std::string::npos || line.find("resumed>") != std::string::npos) return false;
  name = line.substr(at, open - at);
  arguments = line.substr(open + 1, equals - open - 1);
  result = std::strtol(line.c_str() + equals + 3, nullptr, 10);
  return true;
}

long FirstNumber(const std::string& arguments) { return std::strtol(arguments.c_str(), nullptr, 10); }

}  // namespace

SyncCount CountSyncs(const std::string& trace_log) {
  SyncCount count;
  std::set<long> sync_fds;
  bool counting = false, started = false;
  std::istringstream lines(trace_log);
  std::string line, name, arguments;
  long result = 0;
  while (std::getline(lines, line)) {
    if (!SplitCall(line, name, arguments, result)) continue;
    if (name == "access") {
      // The closing quote ties the mark to the end of the path.
      if (arguments.find(std::string(kSyncCountStart) + "\"") != std::string::npos) counting = started = true;
      if (arguments.find(std::string(kSyncCountEnd) + "\"") != std::string::npos) {
        count.marked = started;
        counting = false;
      }
    } else if (name == "openat" || name == "open" || name == "creat") {
      if (result < 0) continue;
      // Both names are tested, since "O_SYNC" is not a substring of "O_DSYNC". An open without
      // either flag clears its number, which may have been synchronous earlier.
      if (arguments.find("O_DSYNC") != std::string::npos || arguments.find("O_SYNC") != std::string::npos)
        sync_fds.insert(result);
      else
        sync_fds.erase(result);
    } else if (name == "close") {
      sync_fds.erase(FirstNumber(arguments));
    } else if (!counting) {
      continue;
    } else if (name == "fsync" || name == "fdatasync" || name == "syncfs") {
      ++count.syncs;
    } else if (sync_fds.count(FirstNumber(arguments))) {
      ++count.sync_writes;  // one of the write calls on a synchronous descriptor
    }
  }
  return count;
}

}  // namespace bench
