/*
 * Sets up a one-brick GlusterFS volume on this host for a test, mounts it twice and takes it all
 * down again. The constructor goes step by step, from host lock through glusterd, volume creation
 * and start to the mounts, and returns at the first step that fails, leaving the reason in error_
 * or unavailable_. Since it returns and does not throw, the destructor still runs and undoes what
 * started_, glusterd_, mounted_ and leftovers_ say was reached. External programs go through
 * Command, which logs their output and bounds their time.
 */
#include "platform/datamanager/gluster_volume_testing.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/child_processes_testing.h"
#include "testing/base/files.h"

namespace platform::datamanager::testing {
namespace {

namespace fs = std::filesystem;

// The port every GlusterFS server and client meets its glusterd on.
constexpr int kGlusterdPort = 24007;

bool Executable(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The daemons usually live in the sbin directories, which an ordinary PATH may lack.
  path += ":/usr/sbin:/sbin";
  std::size_t at = 0;
  while (at <= path.size()) {
    // For the last entry find gives npos, which min turns into the string's end; at then becomes
    // size + 1 and the loop ends. "/bin:/usr/sbin:/sbin" is cut at 4, 14 and 20.
    const std::size_t colon = std::min(path.find(':', at), path.size());
    const std::string candidate = path.substr(at, colon - at) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    at = colon + 1;
  }
  return false;
}

bool PortTaken(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A connection that succeeds means somebody listens on the loopback address; the socket is
  // closed at once and nothing is sent.
  const bool taken = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return taken;
}

void SleepMs(int ms) {
  struct timespec ts {ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&ts, nullptr);
}

// Waits at most `ms` for `done`.
template <typename Done>
bool Within(int ms, Done done) {
  // Only the pauses are counted, not the time done() itself takes, so 5000 ms means 250 pauses of
  // 20 ms. The call after the loop gives the last pause its look.
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    SleepMs(20);
  }
  return done();
}

// Ends the process of a pid file: asked, then told.
void EndProcessOf(const std::string& pid_file) {
  std::ifstream in(pid_file);
  long pid = 0;
  // kill takes 0 and negative numbers as process groups or every process, and 1 is init, so an
  // empty or broken pid file must not get further than this.
  if (!(in >> pid) || pid <= 1) return;
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  // Signal 0 delivers nothing and only tells whether the process can still be signalled; SIGKILL
  // follows if it is still there after five seconds.
  if (!Within(5000, [&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; })) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// The host a brick is named by: this host's name when it resolves (a brick
// may not be named localhost or by a loopback address), else its first
// address that is not a loopback one.
std::string BrickHost() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) == 0 && std::string(name) != "localhost") {
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, nullptr, &found) == 0) {
      ::freeaddrinfo(found);
      return name;
    }
  }
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return "";
  std::string address;
  for (ifaddrs* i = interfaces; i && address.empty(); i = i->ifa_next) {
    // An interface may have no address at all, so the null check has to come before the family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) address = text;
  }
  ::freeifaddrs(interfaces);
  return address;
}

}  // namespace

std::string GlusterVolume::Unavailable() {
  // The answer is a reason to show, and an empty string means that none of these checks stands in
  // the way.
  if (::geteuid() != 0) return "mounting a FUSE file system needs root";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse on this machine";
  for (const char* program : {"glusterd", "gluster", "glusterfs", "mount.glusterfs"}) {
    if (!Executable(program)) return std::string(program) + " is not installed (glusterfs-server, glusterfs-client)";
  }
  return "";
}

GlusterVolume::GlusterVolume(const std::vector<std::string>& volume_options) {
  // A flock belongs to the open file description. Without O_CLOEXEC the daemons started below
  // would inherit it and could keep the lock after the test has ended.
  host_lock_ = ::open("/tmp/suite-glusterfs-test.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Polled with LOCK_NB, because a blocking flock would have no time limit.
  if (host_lock_ < 0 || !Within(180000, [&] { return ::flock(host_lock_, LOCK_EX | LOCK_NB) == 0; })) {
    error_ = "another test's volume did not end within three minutes";
    return;
  }
  // Asked only once the lock is had, so that the port of another test's volume, which is held
  // under the same lock, is not mistaken for the host's own glusterd.
  if (PortTaken(kGlusterdPort)) {
    unavailable_ = "a glusterd of this host's own runs already (port 24007 is taken)";
    return;
  }
  volume_ = "suitetest" + std::to_string(::getpid());
  host_ = BrickHost();
  if (host_.empty()) {
    unavailable_ = "this host has neither a name that resolves nor an address but a loopback one, "
                   "which a brick may not be named by";
    return;
  }
  for (const char* d : {"state", "brick", "run", "mount0", "mount1"}) fs::create_directories(dir_ / d);
  cli_socket_ = dir_ / "run/cli.socket";
  // The server's state, logs and command socket live in the test's own
  // directory; only the port is the host's.
  suite_testing::WriteFile(dir_ / "glusterd.vol", "volume management\n"
                                                  "    type mgmt/glusterd\n"
                                                  "    option working-directory " + (dir_ / "state") + "\n"
                                                  "    option glusterd-sockfile " + cli_socket_ + "\n"
                                                  "    option transport-type socket\n"
                                                  "    option transport.socket.listen-port 24007\n"
                                                  "    option ping-timeout 0\n"
                                                  "    option event-threads 1\n"
                                                  "end-volume\n");
  glusterd_ = Command({"glusterd", "-f", dir_ / "glusterd.vol", "-p", dir_ / "run/glusterd.pid", "-l",
                       dir_ / "glusterd.log"},
                      30);
  if (!glusterd_) return;
  struct stat st;
  // glusterd goes into the background, so its command returning does not yet mean that it takes
  // orders; the gluster calls below need this socket.
  if (!Within(10000, [&] { return ::stat(cli_socket_.c_str(), &st) == 0; })) {
    error_ = "glusterd did not open its command socket";
    return;
  }
  // Without "force" gluster refuses a brick on the root file system, where a temporary directory
  // often lies.
  if (!Command(Cli({"volume", "create", volume_, host_ + ":" + (dir_ / "brick"), "force"}), 60)) return;
  for (const std::string& option : volume_options) {
    // An option is its name, a blank and its value: "performance.quick-read off" becomes two
    // arguments. Later blanks stay in the value.
    const std::size_t blank = option.find(' ');
    if (!Command(Cli({"volume", "set", volume_, option.substr(0, blank), option.substr(blank + 1)}), 60)) return;
  }
  started_ = Command(Cli({"volume", "start", volume_}), 60);
  if (!started_) return;
  // Must come after the start, since it reads the pid files and command lines of brick processes
  // that are running.
  NoteBrickLeftovers();
  for (const char* m : {"mount0", "mount1"}) {
    const std::string path = dir_ / m;
    // The client's log goes to the test's directory, not the host's.
    if (!Command({"mount", "-t", "glusterfs", "-o", "log-file=" + path + ".log", host_ + ":/" + volume_, path}, 60))
      return;
    // Noted only after the mount succeeded, so the destructor unmounts the first one even when the
    // second fails.
    mounted_.push_back(path);
    mounts_.push_back(path);
  }
}

// What the brick's server keeps outside the test's directory (its command
// socket, its log), to be removed with the volume.
void GlusterVolume::NoteBrickLeftovers() {
  std::string brick = dir_ / "brick";
  // The brick's log is named by its path without the leading slash and with dashes for the others:
  // /tmp/x/brick gives tmp-x-brick.log.
  std::string log = brick.substr(1);
  std::replace(log.begin(), log.end(), '/', '-');
  leftovers_.push_back("/var/log/glusterfs/bricks/" + log + ".log");
  std::error_code ec;
  // With the error code, a directory that does not exist gives an empty loop and no exception.
  for (const auto& entry : fs::directory_iterator("/var/run/gluster/vols/" + volume_, ec)) {
    if (entry.path().extension() != ".pid") continue;
    std::ifstream pid_file(entry.path());
    long pid = 0;
    if (!(pid_file >> pid)) continue;
    const std::string command = suite_testing::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (std::size_t at = 0; at < command.size();) {
      // The kernel separates the arguments in cmdline by zero bytes; an argument that lacks the
      // closing one ends with the text.
      const std::size_t end = std::min(command.find('\0', at), command.size());
      args.push_back(command.substr(at, end - at));
      at = end + 1;
    }
    // Written as i + 1 < size so that an empty list does not wrap below zero and a final "-S" has
    // no value read after it.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      if (args[i] == "-S") leftovers_.push_back(args[i + 1]);
    }
  }
}

GlusterVolume::~GlusterVolume() {
  // The order matters: mounts go before the volume they use, a volume must be stopped before it
  // can be deleted, and deleting needs glusterd still running. The lazy unmount (-l) also detaches
  // a mount that is in use.
  for (const std::string& m : mounted_) Command({"umount", "-l", m}, 30);
  if (started_) Command(Cli({"volume", "stop", volume_, "force"}), 60);
  if (glusterd_) {
    Command(Cli({"volume", "delete", volume_}), 60);
    EndProcessOf(dir_ / "run/glusterd.pid");
  }
  // The brick's server, should the stop have left it.
  const std::string run = "/var/run/gluster/vols/" + volume_;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(run, ec)) {
    if (entry.path().extension() == ".pid") EndProcessOf(entry.path().string());
  }
  // Errors go into ec and are dropped, so a path that is already gone does not throw out of the
  // destructor.
  fs::remove_all(run, ec);
  for (const std::string& path : leftovers_) fs::remove(path, ec);
  // Closing gives up the host lock, and comes last so that the next test finds the port and the
  // volume's files already dealt with.
  if (host_lock_ >= 0) ::close(host_lock_);
}

std::vector<std::string> GlusterVolume::Cli(std::vector<std::string> args) const {
  // Script mode keeps gluster from asking for confirmation, which stop and delete otherwise do and
  // nobody here would answer.
  args.insert(args.begin(),
              {"gluster", "--glusterd-sock=" + cli_socket_, "--log-file=" + (dir_ / "cli.log"), "--mode=script"});
  return args;
}

// Runs a command with its output in the directory's log, at most `seconds`;
// false (and error() says which) when it failed.
bool GlusterVolume::Command(const std::vector<std::string>& args, int seconds) {
  const std::string log = dir_ / "commands.log";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::vector<char*> argv;
    // execvp wants non-const pointers but does not write through them; the strings belong to args,
    // which outlives the call in the child.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  // A failed fork becomes -1 and takes the same failure path as a command that did not end well.
  const int status = pid < 0 ? -1 : platform::testing::WaitBounded(pid, seconds);
  if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // The first failure is kept, so the commands of the cleanup cannot hide what really went wrong.
  if (error_.empty()) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    const std::string output = suite_testing::ReadFile(log);
    // At most the last 2000 bytes are quoted: a log of 5000 is cut at 3000. All commands append to
    // this log, so output of earlier ones may show too.
    error_ = "failed: " + line + "\n" + output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
  }
  return false;
}

}  // namespace platform::datamanager::testing
