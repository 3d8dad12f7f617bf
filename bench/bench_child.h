// A second process of the DataManager benchmark: this executable again, with
// arguments that say what it does (write every millisecond, count its
// syncs), optionally under a tracer. Its standard input and output are pipes
// to the parent: the child ends when its input closes, and reports in lines.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// The absolute path of this executable (also valid for a tracer to start).
std::string OwnExecutable();

// Whether `program` is an executable in a directory of $PATH.
bool OnPath(const std::string& program);

class BenchChild {
 public:
  BenchChild() = default;
  ~BenchChild();  // ends a child still running
  BenchChild(const BenchChild&) = delete;
  BenchChild& operator=(const BenchChild&) = delete;

  // Starts `prefix` (a program found on $PATH and its arguments, e.g. a
  // tracer; empty for none) followed by this executable and `arguments`.
  bool Start(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments);
  // The next line the child writes, without its line feed; false when none
  // comes within timeout_ms or the output ends.
  bool ReadLine(std::string& line, int timeout_ms);
  // Writes one byte to the child's input.
  bool Send(char byte);
  // The child's input reaches its end.
  void CloseInput();
  // Waits at most timeout_seconds for the end; the exit status, or -1 when
  // the child had to be killed.
  int Wait(int timeout_seconds);

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string pending_;
};

}  // namespace bench
