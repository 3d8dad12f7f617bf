/*
 * Starts the next program of the suite in place of the running one, handing it state through a
 * file whose path travels in the environment. SwitchToProgram resolves the name, writes the chain
 * bytes and execs, in that order, so a name that is not found leaves the chain file alone.
 * OwnChainFile forks: the child carries on as the program, while the parent forwards signals,
 * waits, deletes the file and repeats the child's end. SUITE_CHAIN is the state they share, so
 * OwnChainFile must run before the first write; once WriteChainFile has named a file, it returns
 * at once.
 */
#include "platform/program_switch.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/file_ops.h"
#include "platform/files/text_file.h"
#include "platform/program_error.h"
#include "platform/text/text.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 4> kMenuNames = {"PBMMENU", "MBMMENU", "ARMMENU", "XQMMENU"};

bool IsMenuName(std::string_view name) {
  const std::string upper = text::UpperAscii(name);
  for (std::string_view menu : kMenuNames) {
    if (upper == menu) return true;
  }
  return false;
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// write may take fewer bytes than it was given, so the loop goes on from `done` until all are out;
// an empty chain succeeds without a write.
bool WriteAllTo(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// A new private chain file, named in SUITE_CHAIN for this process and the
// programs it starts.
std::string MakePrivateChainFile() {
  std::string dir = EnvOrEmpty("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  std::string name = dir + "/suite-chain.XXXXXX";
  // mkostemp replaces the X's in `name` itself, so from here on `name` is the real path.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    throw ProgramError(kErrorSwitchFailed, "the chain file could not be made: " + std::string(std::strerror(errno)));
  }
  ::close(fd);
  // Later programs learn the path only from the variable, so a file that cannot be named there is
  // removed again.
  if (::setenv(kChainEnv, name.c_str(), 1) != 0) {
    ::unlink(name.c_str());
    throw ProgramError(kErrorSwitchFailed, "SUITE_CHAIN not set");
  }
  return name;
}

// The chain's running program, for the owner's signal handler.
volatile sig_atomic_t chain_child = 0;

// This one list is both blocked before the fork and given handlers after it; a signal added here
// is covered in both places.
constexpr std::array<int, 4> kPassedOnSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The pid is 0 outside the wait, and kill with pid 0 would signal the whole process group, hence
// the test.
void PassOnSignal(int sig) {
  if (chain_child > 0) ::kill(static_cast<pid_t>(chain_child), sig);
}

// End this process as the chain ended: its exit status, or its signal.
[[noreturn]] void EndAs(int wait_status) {
  // The signal needs its default action and must be unblocked, or raise would not end the process.
  // Should raise return all the same, WIFEXITED is false and the exit status is 1.
  if (WIFSIGNALED(wait_status)) {
    const int sig = WTERMSIG(wait_status);
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
  }
  ::_exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1);
}

[[noreturn]] void WaitForTheChainThenRemove(pid_t child, const std::string& path, const sigset_t& mask) {
  // Set before the handlers go in and the mask is lifted: a signal held back since the fork is
  // delivered at that moment and needs a pid to go to.
  chain_child = child;
  for (int sig : kPassedOnSignals) {
    struct sigaction found {};
    ::sigaction(sig, nullptr, &found);
    if (found.sa_handler == SIG_IGN) continue;  // ignored by whoever started us: the chain ignores it too
    struct sigaction action {};
    action.sa_handler = PassOnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets waitpid go on after a signal was passed along.
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0) {
    if (errno != EINTR) {
      wait_status = 0;
      break;
    }
  }
  // The child has been reaped and its pid may be used again, so the handler must stop sending to
  // it.
  chain_child = 0;
  ::unlink(path.c_str());
  EndAs(wait_status);
}

}  // namespace

void OwnChainFile() {
  if (!EnvOrEmpty(kChainEnv).empty()) return;
  const std::string path = MakePrivateChainFile();
  // A signal that comes before the parent passes signals on waits for it.
  sigset_t passed_on, before;
  sigemptyset(&passed_on);
  for (int sig : kPassedOnSignals) sigaddset(&passed_on, sig);
  ::sigprocmask(SIG_BLOCK, &passed_on, &before);
  std::fflush(nullptr);  // or the child would write out the same output again
  const pid_t child = ::fork();
  // The child (0) and a failed fork (-1) both need the old signal mask back. The failure then also
  // undoes the file and the variable, so that a later call can start afresh.
  if (child <= 0) {
    // Saved first, since the calls below may change errno before the message is built.
    const int error = errno;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (child == 0) return;
    ::unlink(path.c_str());
    ::unsetenv(kChainEnv);
    throw ProgramError(kErrorSwitchFailed, "the chain file could not be kept: " + std::string(std::strerror(error)));
  }
  WaitForTheChainThenRemove(child, path, before);
}

std::optional<std::string> ReadChainFile() {
  const std::string path = EnvOrEmpty(kChainEnv);
  if (path.empty()) return std::nullopt;
  // A missing or unreadable file gives the same answer as an unset variable.
  try {
    return ReadWholeFile(path);
  } catch (const ProgramError&) {
    return std::nullopt;
  }
}

void WriteChainFile(std::string_view chain_bytes) {
  std::string path = EnvOrEmpty(kChainEnv);
  if (path.empty()) path = MakePrivateChainFile();
  // The chain file is a host path (not a DOS name): write it next to itself
  // and rename it over, keeping it private.
  const std::size_t slash = path.rfind('/');
  // rename works only within one file system, so the temporary file goes into the target's
  // directory: "/tmp/CHAIN" gives "/tmp/.suite-chain.XXXXXX", and a bare "CHAIN" gives a name in
  // the current directory.
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".suite-chain.XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    throw ProgramError(kErrorSwitchFailed, "the chain file could not be written: " + std::string(std::strerror(errno)));
  }
  // The bytes are synced before the rename, so the final name does not come to stand for data not
  // yet on disk.
  const bool written = WriteAllTo(fd, chain_bytes) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  // After a failed write the rename is not tried, and the old chain file stays as it was.
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    // close may have changed errno, so a write error comes from the saved copy; a rename error is
    // still current.
    const int rename_error = written ? errno : error;
    ::unlink(temp.c_str());
    throw ProgramError(kErrorSwitchFailed,
                       "the chain file " + path + " could not be written: " + std::strerror(rename_error));
  }
  SyncDirectoryOf(path);
}

// With no slash or dot let through, a valid name joined to the program directory cannot lead out
// of it.
bool IsValidProgramName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    if (!text::IsAsciiLetterOrDigit(c)) return false;
  }
  return true;
}

std::string NoSuchProgramText(std::string_view name) {
  if (!IsValidProgramName(name)) return "\"" + std::string(name) + "\" is not the name of a program";
  return "there is no program " + std::string(name) + " to start";
}

std::optional<std::string> ProgramFileName(std::string_view name) {
  if (!IsValidProgramName(name)) return std::nullopt;
  if (IsMenuName(name)) return std::string(kMenuProgram);
  return text::LowerAscii(name);
}

std::string MissingProgramNote(std::string_view name) {
  return std::string(name) + " is not built yet: there is no program \"" +
         ProgramFileName(name).value_or("?") + "\" in the program directory.";
}

std::string ProgramDirectory() {
  std::string dir = EnvOrEmpty(kProgramsEnv);
  if (!dir.empty()) return dir;
  std::string exe(4096, '\0');
  // readlink adds no terminating NUL; the returned count is the path's length.
  const ssize_t got = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (got <= 0) return ".";
  exe.resize(static_cast<std::size_t>(got));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/prog" the part before the slash is empty, so the root is named outright.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::optional<std::string> FindProgram(std::string_view name) {
  const std::optional<std::string> file = ProgramFileName(name);
  if (!file) return std::nullopt;
  std::string dir = ProgramDirectory();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string path = dir + *file;
  struct stat st {};
  // Directories usually carry execute permission too, so the access check alone would let them
  // pass.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (::access(path.c_str(), X_OK) != 0) return std::nullopt;
  return path;
}

void SwitchToProgram(std::string_view name, std::string_view chain_bytes) {
  const std::optional<std::string> path = FindProgram(name);
  if (!path) throw ProgramError(kErrorNoSuchProgram, NoSuchProgramText(name));
  WriteChainFile(chain_bytes);
  // FindProgram has succeeded, so the name is valid and the optional holds a value.
  const std::string argv0 = *ProgramFileName(name);
  char* const argv[] = {const_cast<char*>(argv0.c_str()), nullptr};
  std::fflush(nullptr);  // output still buffered here would be lost with the process image
  ::execv(path->c_str(), argv);
  // Reached only when execv fails; the chain file already holds the new bytes by then.
  throw ProgramError(kErrorSwitchFailed,
                     "program " + std::string(name) + " could not be started: " + std::strerror(errno));
}

}  // namespace platform
