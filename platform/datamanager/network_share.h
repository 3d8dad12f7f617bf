// Data files on a network file system, shared by several hosts. The
// DataManager keeps them coherent through the share's byte-range locks and
// by asking the server again, under the lock, for everything this host
// caches of them; what it cannot work around is a share whose locks stay on
// this host, or whose client answers reads from caches of its own. The
// mount tells some of those; such a share is refused.
#pragma once

#include <functional>
#include <string>

namespace platform::datamanager {

// What, as far as its mount tells, makes the directory's share unsafe for
// files that several hosts change: in words for the operator, or "" when
// nothing speaks against it (also for a local directory).
//   - NFS mounted with its locks kept on this host (nolock, local_lock);
//   - SMB/CIFS without byte-range locks sent to the server (nobrl), or with
//     loose caching (cache=loose);
//   - a GlusterFS volume whose client graph holds caches (write-behind,
//     open-behind, quick-read, md-cache, io-cache, read-ahead,
//     readdir-ahead, nl-cache): each can answer a read with what another
//     host has changed since.
std::string UnsafeShareReason(const std::string& directory);

// A mount as /proc/self/mountinfo tells it; options are the mount's and
// the file system's, comma-separated.
struct MountEntry {
  std::string mount_point, fs_type, source, options;
};
// What makes the mount unsafe (the words after "The data directory ... is"),
// "" when nothing does. read_file reads a file of the mount (a GlusterFS
// client graph is read from the mount's .meta directory).
std::string UnsafeMountReason(const MountEntry& mount, const std::function<std::string(const std::string&)>& read_file);

}  // namespace platform::datamanager
