// Peak memory of one piece of work, measured in a fresh process: this program
// runs itself again with `arguments`; the child does the work and reports its
// own peak resident size (VmHWM of /proc/self/status) on its standard output.
// VmHWM belongs to the child's own address space since its exec, so the
// figure holds only what that work needed, not the parent's heap (which the
// rusage figure of a forked child would include).
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ChildResult {
  bool ok = false;      // started, exited 0 within the time limit, reported its peak
  long peak_kib = 0;    // the child's VmHWM
  std::string problem;  // why not ok
};

ChildResult RunSelfForPeakMemory(const std::vector<std::string>& arguments, int timeout_seconds);

// This process's peak resident size in KiB (VmHWM); -1 when unknown.
long OwnPeakKib();

// The line a child writes for RunSelfForPeakMemory to read.
void ReportOwnPeak();

}  // namespace bench
