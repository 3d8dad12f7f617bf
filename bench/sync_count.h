// The syncs a process made, read from the log `strace -f -o LOG -e
// trace=<kSyncTraceCalls>` wrote of it: fsync and fdatasync calls, and writes
// to descriptors opened with O_SYNC or O_DSYNC (each such write waits for the
// disk as a sync does). Only what lies between the two marks counts: the
// process calls access() on a path ending in kSyncCountStart, then on one
// ending in kSyncCountEnd.
#pragma once

#include <string>

namespace bench {

inline constexpr const char* kSyncTraceCalls =
    "trace=openat,open,creat,close,fsync,fdatasync,syncfs,pwrite64,pwritev,pwritev2,write,writev,access";
inline constexpr const char* kSyncCountStart = "/sync-count-start";
inline constexpr const char* kSyncCountEnd = "/sync-count-end";

struct SyncCount {
  bool marked = false;  // both marks were met
  long syncs = 0;       // fsync, fdatasync, syncfs
  long sync_writes = 0; // writes to O_SYNC / O_DSYNC descriptors
};

SyncCount CountSyncs(const std::string& trace_log);

}  // namespace bench
