// What the mount of a data directory tells of its share.
#include "platform/datamanager/network_share.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::datamanager {
namespace {

// A client graph of GlusterFS as its .meta directory shows it, with the
// translators named.
std::string Graph(std::initializer_list<const char*> performance) {
  // The client and io-stats blocks around the named translators have types outside performance/,
  // which the parser must pass over.
  std::string graph = "volume v-client-0\n    type protocol/client\nend-volume\n\n";
  for (const char* p : performance) graph += "volume v-" + std::string(p) + "\n    type performance/" + p + "\nend-volume\n\n";
  return graph + "volume v\n    type debug/io-stats\nend-volume\n";
}

// Runs each mount through UnsafeMountReason with a lambda as its file reader, so no real share is
// needed. The sshfs row carries a graph with quick-read and still expects no reason, because the
// graph counts for fuse.glusterfs alone.
TEST(NetworkShare, TheMountTellsWhatMakesAShareUnsafe) {
  struct Case {
    MountEntry mount;
    std::string graph;
    const char* found;  // a part of the reason, or "" for none
  } cases[] = {
      {{"/", "ext4", "/dev/vda", "rw,relatime"}, "", ""},
      {{"/mnt", "nfs4", "srv:/data", "rw,relatime,vers=4.2,hard,local_lock=none"}, "", ""},
      {{"/mnt", "nfs", "srv:/data", "rw,vers=3,nolock,proto=tcp"}, "", "NFS share srv:/data, mounted with its locks"},
      {{"/mnt", "nfs4", "srv:/data", "rw,vers=4.1,local_lock=posix"}, "", "nolock or local_lock"},
      {{"/mnt", "nfs", "srv:/data", "rw,local_lock=all"}, "", "nolock or local_lock"},
      {{"/mnt", "cifs", "//srv/data", "rw,cache=strict,vers=3.1.1"}, "", ""},
      {{"/mnt", "cifs", "//srv/data", "rw,nobrl,cache=strict"}, "", "mounted with nobrl"},
      {{"/mnt", "smb3", "//srv/data", "rw,cache=loose"}, "", "mounted with cache=loose"},
      {{"/g", "fuse.glusterfs", "h:/v", "rw"}, Graph({"io-threads"}), ""},
      {{"/g", "fuse.glusterfs", "h:/v", "rw"}, Graph({"write-behind", "quick-read", "md-cache", "io-threads"}),
       "(performance.write-behind, performance.quick-read, performance.stat-prefetch on)"},
      {{"/g", "fuse.glusterfs", "h:/v", "rw"}, Graph({"nl-cache"}), "GlusterFS volume h:/v"},
      // A graph that cannot be read tells nothing.
      {{"/g", "fuse.glusterfs", "h:/v", "rw"}, "", ""},
      {{"/s", "fuse.sshfs", "u@h:/d", "rw"}, Graph({"quick-read"}), ""},
  };
  for (const Case& c : cases) {
    // Keeps the path the function asked for; it stays empty when no file is read.
    std::string asked;
    const std::string reason = UnsafeMountReason(c.mount, [&](const std::string& path) {
      asked = path;
      return c.graph;
    });
    // An empty expectation needs its own exact comparison, since find("") succeeds in any string
    // and would let a wrong reason pass.
    if (*c.found == '\0') {
      EXPECT_EQ(reason, "") << c.mount.fs_type << " " << c.mount.options;
    } else {
      EXPECT_NE(reason.find(c.found), std::string::npos) << reason;
    }
    // The graph must be looked up below the mount's own mount point, here "/g", also in the rows
    // that expect no reason.
    if (c.mount.fs_type == "fuse.glusterfs") EXPECT_EQ(asked, c.mount.mount_point + "/.meta/graphs/active/volfile");
  }
}

// Both calls run against the real system. The working directory is expected to lie on a local file
// system, which ends the lookup before the mount table is read; the second directory ends it
// earlier still, as it cannot be opened.
TEST(NetworkShare, ALocalDirectoryIsNoShare) {
  EXPECT_EQ(UnsafeShareReason("."), "");
  EXPECT_EQ(UnsafeShareReason("/no/such/directory"), "");
}

}  // namespace
}  // namespace platform::datamanager
