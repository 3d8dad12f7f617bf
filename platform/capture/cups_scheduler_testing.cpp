/*
 * Runs a private cupsd for a test and reads back what was printed through it. The constructor lays
 * out the directory, writes the backend script and both configuration files, forks the daemon and
 * returns once its socket takes a connection. AddQueue then points a queue at the backend, which
 * writes one folder per job, and WaitForJobs polls for those folders. A queue has to be added
 * before a job is sent to it. Spawn starts the daemon and the client commands alike; Await reaps a
 * client, Stop the daemon.
 */
#include "platform/capture/cups_scheduler_testing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace platform::capture::testing {
namespace fs = std::filesystem;
namespace {

// CUPS picks a backend by the scheme of the device URI, so this is both the script's file name and
// the URI prefix. The script text below spells the name out again and has to change with it.
constexpr const char* kBackendName = "testjob";

// The host's CUPS programs live partly outside a normal user's PATH.
std::string FindTool(const std::string& name) {
  // The fixed directories go last, so a tool found through the caller's own PATH wins.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::stringstream dirs(path);
  for (std::string d; std::getline(dirs, d, ':');) {
    // An empty PATH entry would otherwise turn into a candidate in the root directory.
    if (d.empty()) continue;
    const std::string candidate = d + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A file that cannot be opened reads as empty text, which lets the error messages below quote logs
// that may not exist yet.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Chomp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

void WriteFile(const fs::path& p, const std::string& text, fs::perms perms) {
  // The temporary stream is closed at the end of this statement, so the text is on file before the
  // mode changes.
  std::ofstream(p, std::ios::binary) << text;
  fs::permissions(p, perms);
}

// Forks and runs argv with `extra` added to the environment; output to
// `log`. The child dies with this process.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const std::string& log) {
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  // The pointers lead into the strings of copy, which must not be changed or resized before execv.
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  // Taken before the fork so that the child can tell whether its parent is still the same process.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // If the parent ended before prctl took effect, no death signal would come any more, so the
  // child leaves by itself.
  if (::getppid() != parent) ::_exit(127);
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  const int null = ::open("/dev/null", O_RDONLY);
  if (null >= 0) ::dup2(null, STDIN_FILENO);
  // putenv keeps the pointer instead of copying the text; extra stays alive in the child until
  // execv replaces it.
  for (const std::string& e : extra) ::putenv(const_cast<char*>(e.c_str()));
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Whether the scheduler takes connections on its socket: what every client
// needs. (lpstat -r cannot tell: it ends with status 0 either way.)
bool SocketAnswers(const std::string& socket_path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must fit with its closing zero byte, which the copy below includes.
  if (socket_path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return answers;
}

// Waits for the child up to the time limit; its exit status, -1 otherwise.
int Await(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    // A child ended by a signal has no exit status and counts as -1, like a timeout.
    if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (got < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

bool TestScheduler::Available(std::string* why) {
  for (const char* tool : {"cupsd", "lp", "lpadmin"}) {
    if (FindTool(tool).empty()) {
      if (why) *why = std::string(tool) + " is not installed (Debian packages cups and cups-client)";
      return false;
    }
  }
  return true;
}

// The path is made absolute because it goes into the configuration and the backend script, which
// other processes read from their own working directories.
TestScheduler::TestScheduler(const std::string& dir) : dir_(fs::absolute(dir).string()) {
  const fs::path root(dir_);
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "run", "bin", "bin/backend", "jobs"})
    fs::create_directories(root / sub);
  // The scheduler's helpers run unprivileged: they must reach the spool.
  fs::permissions(root, fs::perms(0755));
  fs::permissions(root.parent_path(), fs::perms(0755));
  fs::permissions(root / "jobs", fs::perms(0777));
  for (const char* sub : {"daemon", "filter", "cgi-bin", "notifier", "monitor", "driver"}) {
    const fs::path host = fs::path("/usr/lib/cups") / sub;
    // ServerBin points at this bin directory, so the host's helpers are linked in while the
    // backend folder holds only the test's script. Creating a link that already exists throws, so
    // each scheduler needs a fresh directory.
    if (fs::exists(host)) fs::create_symlink(host, root / "bin" / sub);
  }
  socket_ = dir_ + "/run/cups.sock";
  jobs_ = dir_ + "/jobs";
  // The backend keeps each job in a folder of its own, made whole by one
  // rename so that a reader never sees half a job. Not world-executable, so
  // a scheduler running as root runs it as root.
  WriteFile(root / "bin/backend" / kBackendName,
            "#!/bin/sh\n"
            "if [ $# -eq 0 ]; then echo 'direct testjob \"Unknown\" \"Test job keeper\"'; exit 0; fi\n"
            "d=\"" + jobs_ + "/$(printf %06d \"$1\")\"\n"
            "mkdir -p \"$d.part\" || exit 1\n"
            "printf '%s' \"${DEVICE_URI#testjob:/}\" > \"$d.part/queue\"\n"
            "printf '%s' \"$3\" > \"$d.part/title\"\n"
            "printf '%s' \"$4\" > \"$d.part/copies\"\n"
            "printf '%s' \"$5\" > \"$d.part/options\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" > \"$d.part/data\"; else cat > \"$d.part/data\"; fi\n"
            "mv \"$d.part\" \"$d\"\n",
            fs::perms(0700));
  const bool root_user = ::geteuid() == 0;
  std::string files = "ServerRoot " + dir_ + "\nServerBin " + dir_ + "/bin\nRequestRoot " + dir_ +
                      "/spool\nTempDir " + dir_ + "/tmp\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                      "/state\nAccessLog " + dir_ + "/log/access_log\nErrorLog " + dir_ +
                      "/log/error_log\nPageLog " + dir_ + "/log/page_log\nPrintcap " + dir_ +
                      "/printcap\nFileDevice No\nSandboxing Relaxed\n";
  if (root_user) files += "User lp\nGroup lp\nSystemGroup root\n";
  WriteFile(root / "cups-files.conf", files, fs::perms(0644));
  WriteFile(root / "cupsd.conf",
            "LogLevel info\nListen " + socket_ +
                "\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                // Queues are made by whoever runs the test: no operation asks
                // for an administrator (a user's scheduler has none).
                "DefaultPolicy open\n<Policy open>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n",
            fs::perms(0644));
  // With -f cupsd stays in the foreground, so pid_ remains the daemon's own process; a detached
  // daemon could not be reaped or stopped through it.
  pid_ = Spawn({FindTool("cupsd"), "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"}, {},
               dir_ + "/log/cupsd.out");
  if (pid_ < 0) throw std::runtime_error("cupsd could not be started");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!SocketAnswers(socket_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has already reaped the child, so its number may be reused and must not be
      // signalled.
      pid_ = -1;
      throw std::runtime_error("cupsd ended at once: " + ReadFile(root / "log/cupsd.out") +
                               ReadFile(root / "log/error_log"));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // The destructor does not run when a constructor throws, so the daemon has to be stopped
      // here.
      Stop();
      throw std::runtime_error("cupsd did not answer on " + socket_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

TestScheduler::~TestScheduler() { Stop(); }

void TestScheduler::Stop() noexcept {
  // Besides making a second call harmless, this keeps kill from getting 0 or -1, which address a
  // whole process group or every process that may be signalled.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  // Zero means still running; the child's number or an error ends the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

int TestScheduler::RunClient(const std::vector<std::string>& args) const {
  // FindTool gives an empty name for a missing tool, which ends here as -1 without a fork.
  if (args.empty() || args[0].empty()) return -1;
  const pid_t pid = Spawn(args, {"CUPS_SERVER=" + socket_}, dir_ + "/log/client.out");
  if (pid < 0) return -1;
  return Await(pid, std::chrono::seconds(20));
}

void TestScheduler::AddQueue(const std::string& name) {
  // For the queue "front" the device is testjob:/front; the backend strips testjob:/ and stores
  // "front" as the job's queue. -E enables the queue and lets it accept jobs.
  if (RunClient({FindTool("lpadmin"), "-p", name, "-v", std::string(kBackendName) + ":/" + name, "-E"}) != 0)
    throw std::runtime_error("lpadmin could not make queue " + name + ": " + ReadFile(dir_ + "/log/client.out"));
}

std::vector<TestScheduler::Job> TestScheduler::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<fs::path> done;
    for (const auto& entry : fs::directory_iterator(jobs_))
      if (entry.path().extension() != ".part") done.push_back(entry.path());
    // At the deadline the result may hold fewer jobs than count, even none, so the caller checks
    // the size. It may also hold more, since every finished folder is returned.
    if (done.size() >= count || std::chrono::steady_clock::now() >= deadline) {
      // Directory order is unspecified. Folder names are job numbers padded to six digits, so
      // 000002 sorts before 000010 and text order is number order up to 999999.
      std::sort(done.begin(), done.end());
      std::vector<Job> jobs;
      for (const fs::path& d : done) {
        Job j;
        j.queue = ReadFile(d / "queue");
        j.title = ReadFile(d / "title");
        j.copies = std::atoi(Chomp(ReadFile(d / "copies")).c_str());
        j.options = ReadFile(d / "options");
        j.data = ReadFile(d / "data");
        jobs.push_back(std::move(j));
      }
      return jobs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace platform::capture::testing
