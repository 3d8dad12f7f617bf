/*
 * Sends print bytes to a file opened for appending or to the standard input of a child process.
 * Opening turns a setting or a capture into kind_ plus target_ or words_, and Reopen makes the
 * live descriptor, and for a command the child, from them. Write feeds that descriptor, and Close
 * ends the sink and turns its outcome into success or a ProgramError. Fail releases descriptor and
 * child but keeps kind_, target_ and words_, so the next Write can start the same sink again.
 */
#include "platform/printer.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/capture/print_capture.h"
#include "platform/program_error.h"

namespace platform {
namespace {

constexpr std::string_view kFilePrefix = "file:";
constexpr std::string_view kCommandPrefix = "command:";

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// write() on a pipe whose reader is gone raises SIGPIPE, which would end
// the program; keep it blocked around the write and drop the one it left.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  const ssize_t put = ::write(fd, data, size);
  // The draining loop below ends with sigtimedwait failing, which overwrites errno. WriteAll must
  // still see EPIPE and not EAGAIN, which it would retry.
  const int error = errno;
  if (put < 0 && error == EPIPE) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipe_set, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  errno = error;
  return put;
}

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && IsBlankOrTab(command[i])) ++i;
    const std::size_t start = i;
    while (i < command.size() && !IsBlankOrTab(command[i])) ++i;
    // Trailing blanks leave start at the end of the text, and no empty word is added for them.
    if (i > start) words.emplace_back(command.substr(start, i - start));
  }
  return words;
}

Printer::~Printer() {
  if (!open_) return;
  try {
    // This can block for up to the close time-out while a command finishes.
    Close();
  } catch (const ProgramError&) {
    // A destructor has no one to report to; the output is as far as it got.
  }
}

void Printer::Open(std::string_view setting) {
  if (open_) Close();
  setting_ = std::string(setting);
  kind_ = Kind::kNone;
  target_.clear();
  words_.clear();
  if (setting.substr(0, kFilePrefix.size()) == kFilePrefix) {
    target_ = std::string(setting.substr(kFilePrefix.size()));
    // A NUL would cut the path short at c_str(), so it is refused here; command words are checked
    // for the same reason.
    if (!target_.empty() && target_.find('\0') == std::string::npos) kind_ = Kind::kFile;
  } else if (setting.substr(0, kCommandPrefix.size()) == kCommandPrefix) {
    words_ = SplitCommandWords(setting.substr(kCommandPrefix.size()));
    bool clean = !words_.empty();
    for (const std::string& w : words_) clean = clean && w.find('\0') == std::string::npos;
    if (clean) kind_ = Kind::kCommand;
  }
  if (kind_ == Kind::kNone) {
    throw ProgramError(kPrinterDeviceFault, "printer setting is neither \"file:PATH\" nor \"command:WORDS\"");
  }
  Reopen();
}

void Printer::OpenLpt1(const std::string& station_directory) {
  const capture::PrintSystem system = capture::PrintSystemFromEnvironment();
  const std::optional<capture::CaptureState> captured =
      system.configured() ? capture::ReadCapture(station_directory) : std::nullopt;
  if (!captured) {
    const char* setting = std::getenv(kLpt1Env);
    // An unset variable becomes an empty setting, which Open refuses as a device fault.
    Open(setting ? setting : "");
    return;
  }
  const int n = captured->printer;
  const std::string queue =
      n >= 0 && n < capture::kNetworkPrinterCount ? system.queues[static_cast<std::size_t>(n)] : std::string();
  if (queue.empty()) {
    if (open_) Close();
    // Forgetting the earlier sink keeps a later Write from reopening it and printing to the wrong
    // place.
    kind_ = Kind::kNone;
    throw ProgramError(kPrinterDeviceFault,
                       "network printer " + std::to_string(n) + " has no print queue in the suite configuration");
  }
  OpenCommand(capture::PrintJobCommand(*captured, queue));
}

void Printer::OpenCommand(std::vector<std::string> words) {
  if (open_) Close();
  setting_.clear();
  target_.clear();
  words_ = std::move(words);
  kind_ = Kind::kCommand;
  Reopen();
}

void Printer::Reopen() {
  if (kind_ == Kind::kFile) OpenFile();
  if (kind_ == Kind::kCommand) StartCommand();
  // Reached only when the opener returned, since a failed one throws through Fail and leaves the
  // printer closed.
  open_ = true;
}

void Printer::OpenFile() {
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(kPrinterDeviceFault, "cannot open " + target_ + ": " + std::strerror(errno));
}

// Starts the command and learns whether exec worked through the report pipe. A good exec closes
// the child's end, so the read returns 0; a failed one sends its errno, so the read returns more
// than 0. The parent closes its own write end first, otherwise the read would never reach end of
// file.
void Printer::StartCommand() {
  int input[2];
  int report[2];  // the child's exec error, if any; closed by a good exec
  if (::pipe2(input, O_CLOEXEC) != 0) Fail(kPrinterDeviceFault, std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    Fail(kPrinterDeviceFault, std::string("pipe: ") + std::strerror(errno));
  }
  // Built before the fork so that the child need not allocate memory. The pointers refer into
  // words_, which stays unchanged until the exec.
  std::vector<char*> argv;
  for (std::string& w : words_) argv.push_back(w.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    for (int fd : {input[0], input[1], report[0], report[1]}) ::close(fd);
    Fail(kPrinterDeviceFault, std::string("fork: ") + std::strerror(error));
  }
  if (pid == 0) {
    // The child: the bytes on stdin; its own output must not reach the
    // program's screen.
    ::dup2(input[0], STDIN_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::signal(SIGPIPE, SIG_DFL);
    // A blocked signal mask is inherited through exec, so it is cleared for the command.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(argv[0], argv.data());
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(report[1]);
  child_ = pid;
  fd_ = input[1];
  int exec_error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got > 0) {
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    ::waitpid(child_, &status, 0);
    // The child is already reaped; clearing the pid keeps Fail from signalling a number the system
    // may have given to another process.
    child_ = -1;
    Fail(kPrinterDeviceFault, "cannot start " + words_[0] + ": " + std::strerror(exec_error));
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

void Printer::Write(std::string_view bytes) {
  if (!open_) {
    if (kind_ == Kind::kNone) throw ProgramError(kPrinterDeviceFault, "printer not opened");
    Reopen();
  }
  WriteAll(bytes);
}

// Loops because a write may take only part of the bytes. For a command the descriptor is
// non-blocking, so a full pipe leads back to poll. Each poll starts with the full write time-out,
// so a slow command that keeps taking bytes does not time out. If the reader is gone, poll returns
// at once and the write reports EPIPE.
void Printer::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (kind_ == Kind::kCommand) {
      pollfd p{fd_, POLLOUT, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(timeouts_.write.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        KillCommand();
        Fail(kPrinterTimeOut, "printer command takes no input");
      }
    }
    const ssize_t put = WriteWithoutSigpipe(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      const int error = errno;
      if (error == EINTR || error == EAGAIN) continue;
      if (kind_ == Kind::kCommand && error == EPIPE) {
        // The command ended before it took everything: its status tells.
        const int status = AwaitCommand();
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
          Fail(kPrinterOutOfPaper, "printer command ended with status " + std::to_string(WEXITSTATUS(status)));
        }
        Fail(kPrinterDeviceFault, "printer command stopped taking its input");
      }
      if (error == ENOSPC) Fail(kPrinterOutOfPaper, "printer file: no space left");
      Fail(kPrinterDeviceFault, std::string("printer write: ") + std::strerror(error));
    }
    done += static_cast<std::size_t>(put);
  }
}

void Printer::Close() {
  if (!open_) return;
  // Cleared before anything can throw, so the destructor does not close a second time.
  open_ = false;
  if (kind_ == Kind::kFile) {
    const int fd = fd_;
    fd_ = -1;
    // EINVAL means the target, such as a character device, does not support syncing; that is not
    // counted as a failure. The close below runs whatever the sync gave.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) Fail(kPrinterDeviceFault, "printer file not written: " + target_);
    return;
  }
  const int status = AwaitCommand();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  if (WIFEXITED(status)) {
    Fail(kPrinterOutOfPaper, "printer command ended with status " + std::to_string(WEXITSTATUS(status)));
  }
  Fail(kPrinterDeviceFault, "printer command was stopped by a signal");
}

// Closing the input comes first: a command that reads to end of file would otherwise never finish.
int Printer::AwaitCommand() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeouts_.close;
  int status = 0;
  for (;;) {
    // With WNOHANG the result is 0 while the command still runs. The deadline is tested only after
    // this call, so a command that has ended is collected even when time is up.
    const pid_t got = ::waitpid(child_, &status, WNOHANG);
    if (got == child_) break;
    if (got < 0 && errno != EINTR) {
      child_ = -1;
      Fail(kPrinterDeviceFault, "printer command lost");
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      KillCommand();
      Fail(kPrinterTimeOut, "printer command did not end");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  child_ = -1;
  return status;
}

void Printer::KillCommand() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // The guard matters because kill with pid -1 would signal every process this one may signal. It
  // also makes a repeated call harmless.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

void Printer::Fail(int number, const std::string& detail) {
  if (kind_ == Kind::kCommand) {
    KillCommand();
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  open_ = false;
  throw ProgramError(number, detail);
}

}  // namespace platform
