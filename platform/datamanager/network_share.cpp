/*
 * Judges from the kernel's mount table, and for GlusterFS from the client graph too, whether a
 * share keeps locks or cached reads on this host, and words the finding for the operator.
 * UnsafeShareReason finds the mountinfo line with the directory's device number and hands the
 * parsed MountEntry to UnsafeMountReason. That function reads files only through the reader it is
 * given, so it also works on made-up mounts. A lookup that fails ends in the same empty string as
 * a mount with nothing against it.
 */
#include "platform/datamanager/network_share.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/io/host_file.h"


namespace platform::datamanager {
namespace {

// Octal escapes of /proc/self/mountinfo (a blank is \040).
std::string Unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Three more characters must follow the backslash; a shorter or non-octal tail is copied as it
    // stands. For "\040" the sum is 0*64 + 4*8 + 0 = 32, a blank, and i skips the three digits.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// A file that cannot be opened reads as empty text; no error reaches the caller.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last mount of this device in /proc/self/mountinfo (the one in force).
bool FindMount(dev_t device, MountEntry& found) {
  std::ifstream in("/proc/self/mountinfo");
  // The third mountinfo field is the device as decimal "major:minor", so st_dev is brought into
  // that form to compare.
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  bool any = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Six fixed fields come first, then any number of optional ones up to a lone "-". In "36 35
    // 0:42 / /mnt rw shared:1 - nfs4 srv:/data rw,hard" the dash is word 7, the type word 8, the
    // source word 9, and the options become "rw,rw,hard".
    std::size_t dash = 6;
    while (dash < w.size() && w[dash] != "-") ++dash;
    // The size tests come first because w[2] and the words after the dash may not exist on a short
    // line.
    if (w.size() < 7 || dash + 2 >= w.size() || w[2] != wanted) continue;
    found.mount_point = Unescaped(w[4]);
    found.fs_type = w[dash + 1];
    found.source = Unescaped(w[dash + 2]);
    found.options = w[5] + (dash + 3 < w.size() ? "," + w[dash + 3] : "");
    // The search goes on after a match, so that a later line for the device overwrites an earlier
    // one.
    any = true;
  }
  return any;
}

// Compares whole items between commas, so "lock" is not found in "nolock". After the last item, at
// becomes size + 1 and ends the loop.
bool HasOption(const std::string& options, std::string_view wanted) {
  std::size_t at = 0;
  while (at <= options.size()) {
    const std::size_t comma = std::min(options.find(',', at), options.size());
    if (std::string_view(options).substr(at, comma - at) == wanted) return true;
    at = comma + 1;
  }
  return false;
}

// The client caches of a GlusterFS volume, by the translator in the client
// graph and the volume option that turns it off.
struct GlusterCache {
  const char* translator;
  const char* option;
};
// The option can't be derived from the translator's name: md-cache is switched by
// performance.stat-prefetch.
constexpr GlusterCache kGlusterCaches[] = {
    {"write-behind", "performance.write-behind"}, {"open-behind", "performance.open-behind"},
    {"quick-read", "performance.quick-read"},     {"md-cache", "performance.stat-prefetch"},
    {"io-cache", "performance.io-cache"},         {"read-ahead", "performance.read-ahead"},
    {"readdir-ahead", "performance.readdir-ahead"}, {"nl-cache", "performance.nl-cache"},
};

// The volume options of the caches the client graph holds.
std::vector<std::string> GlusterCachesOn(const std::string& graph) {
  std::vector<std::string> on;
  std::istringstream lines(graph);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key, type;
    // Only lines of the form "type performance/NAME" count; the other lines of a volume block are
    // passed over.
    if (!(words >> key >> type) || key != "type") continue;
    for (const GlusterCache& cache : kGlusterCaches) {
      if (type == std::string("performance/") + cache.translator) on.push_back(cache.option);
    }
  }
  return on;
}

}  // namespace

// The first reason that applies is the one returned: a mount with both nobrl and cache=loose is
// reported for nobrl alone.
std::string UnsafeMountReason(const MountEntry& mount,
                              const std::function<std::string(const std::string&)>& read_file) {
  const std::string& o = mount.options;
  if (mount.fs_type == "nfs" || mount.fs_type == "nfs4") {
    if (HasOption(o, "nolock") || HasOption(o, "local_lock=posix") || HasOption(o, "local_lock=all"))
      return "on the NFS share " + mount.source +
             ", mounted with its locks kept on this host (nolock or local_lock): the workstations' locks "
             "would not meet. Mount it with locks, as NFS does by default.";
  }
  if (mount.fs_type == "cifs" || mount.fs_type == "smb3") {
    if (HasOption(o, "nobrl"))
      return "on the SMB share " + mount.source +
             ", mounted with nobrl: its byte-range locks stay on this host and the workstations' locks "
             "would not meet. Mount it without nobrl.";
    if (HasOption(o, "cache=loose"))
      return "on the SMB share " + mount.source +
             ", mounted with cache=loose: this host would read its own cached copy of what other "
             "workstations change. Mount it with cache=strict (the default) or cache=none.";
  }
  if (mount.fs_type == "fuse.glusterfs") {
    // An unreadable graph arrives as empty text, lists no caches and so raises no objection.
    const std::vector<std::string> on = GlusterCachesOn(read_file(mount.mount_point + "/.meta/graphs/active/volfile"));
    if (!on.empty()) {
      std::string list;
      for (const std::string& option : on) list += (list.empty() ? "" : ", ") + option;
      return "on the GlusterFS volume " + mount.source +
             ", whose client keeps caches that can answer a read with what another workstation has "
             "changed (" + list + " on). Turn each of them off on the volume (gluster volume set VOLUME "
             "OPTION off).";
    }
  }
  return "";
}

std::string UnsafeShareReason(const std::string& directory) {
  io::Fd dir;
  struct stat st;
  MountEntry mount;
  // A local directory is no share: its mount is not looked up.
  if (io::Open(directory, io::OpenMode::kRead, dir) != 0 || !io::OnNetworkFileSystem(dir.get()) ||
      ::fstat(dir.get(), &st) != 0 || !FindMount(st.st_dev, mount))
    return "";
  const std::string why = UnsafeMountReason(mount, [](const std::string& path) { return ReadWhole(path); });
  // The reason starts with "on the ...", which completes this sentence.
  return why.empty() ? why : "The data directory " + directory + " is " + why;
}

}  // namespace platform::datamanager
