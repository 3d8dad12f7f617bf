// A network file system of the test's own, for the tests of several hosts
// on one share: a GlusterFS volume of one brick (its own brick and state
// directories, its own glusterd, started and ended here), mounted twice
// through FUSE, so that the two mounts are two clients of one server with
// the client's default settings. Everything is torn down with the object.
#pragma once

#include <string>
#include <vector>

#include "testing/base/temp_dir.h"

namespace platform::datamanager::testing {

// The volume options that make a volume safe for the DataManager: the
// client's caches off.
inline const std::vector<std::string> kSafeGlusterOptions = {
    "performance.write-behind off", "performance.flush-behind off", "performance.quick-read off",
    "performance.open-behind off",  "performance.io-cache off",     "performance.read-ahead off",
    "performance.readdir-ahead off", "performance.stat-prefetch off"};

// One volume at a time on a host (glusterd takes its fixed port): a volume
// waits for the one another test holds.
class GlusterVolume {
 public:
  // Why a volume cannot be had on this machine ("" when it can): not root,
  // no FUSE, the packages missing.
  static std::string Unavailable();

  // Starts glusterd, makes the volume with these volume options ("key
  // value" each), starts it and mounts it twice; ok() says whether all went
  // well, error() what did not.
  explicit GlusterVolume(const std::vector<std::string>& volume_options = {});
  ~GlusterVolume();
  GlusterVolume(const GlusterVolume&) = delete;
  GlusterVolume& operator=(const GlusterVolume&) = delete;

  // Empty unless the volume cannot be had on this host after all (a glusterd
  // of the host's own runs already, no name or address a brick may use):
  // the test is then skipped, not failed.
  const std::string& unavailable_reason() const { return unavailable_; }
  bool ok() const { return error_.empty() && unavailable_.empty(); }
  const std::string& error() const { return error_; }
  // The two mounts of the volume.
  const std::string& mount(int n) const { return mounts_[n]; }

 private:
  bool Command(const std::vector<std::string>& args, int seconds);
  std::vector<std::string> Cli(std::vector<std::string> args) const;
  void NoteBrickLeftovers();

  int host_lock_ = -1;
  suite_testing::TempDir dir_;
  std::string volume_;
  std::string host_;
  std::string cli_socket_;
  std::vector<std::string> mounts_;
  std::vector<std::string> mounted_;
  std::vector<std::string> leftovers_;
  bool glusterd_ = false;
  bool started_ = false;
  std::string unavailable_;
  std::string error_;
};

}  // namespace platform::datamanager::testing
