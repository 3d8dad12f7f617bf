/*
 * Builds data files for the job program, runs its executable as a child process and collects the
 * screens and sounds it left. Records pass through a Session, which holds one call block for one
 * file, so open or create, the record operations and close must follow in that order on the same
 * Session. The data functions take a directory and set up their own DataManager, sharing no state
 * but the files. Chain, keys, screen dump and sound log travel between the two processes as files
 * in the work directory, named to the child in environment variables.
 */
#include "maintenance/jobedit/jobedit_program_testing.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/datamanager/data_manager.h"
#include "platform/index/xqidx_record.h"

namespace maintenance::jobedit::testing {

namespace fs = std::filesystem;

namespace {

std::string RepositoryDir() {
  if (const char* d = std::getenv("SUITE_SOURCE"); d && *d) return d;
  // Three steps up from maintenance/jobedit/ plus the file name give the directory that holds
  // maintenance, so moving this source to another depth breaks the fallback.
  return fs::path(__FILE__).parent_path().parent_path().parent_path().string();
}

std::string BinDir() {
  if (const char* d = std::getenv("SUITE_BIN"); d && *d) return d;
  std::error_code ec;
  // An executable at /x/tests/t gives /x/bin. If the link cannot be read the path is empty and the
  // result is the relative name bin.
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
}

// A file that cannot be opened reads as an empty string, which RunJobEdit relies on when the child
// wrote no dump or no sound log.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before a
  // child process is started to read them.
  std::ofstream(path, std::ios::binary) << bytes;
}

class Session {
 public:
  Session(platform::DataManager& dm, const std::string& name) : dm_(dm) { call_.file_name = name; }
  // The two failure channels are kept apart: an error number throws, while a status is returned
  // for the caller to judge, since ReadRecords needs it to notice the end of a file.
  int Run(int op) {
    call_.op = op;
    call_.status = 0;
    dm_.Call(call_);
    if (call_.error_number != 0)
      throw std::runtime_error("DataManager error " + std::to_string(call_.error_number));
    return call_.status;
  }
  // The file number is not set anywhere in this class, so it comes from the DataManager's calls;
  // use the buffer only after an open or create.
  std::string& buffer() { return dm_.RecordBuffer(call_.file_number); }

 private:
  platform::DataManager& dm_;
  platform::DataManagerCall call_;
};

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "jobedit.XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer, and the
  // finished name is read from there.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void MakeJobDataDirectory(const std::string& dir) {
  using platform::index::XqidxDescription;
  auto entry = [](const char* name, int length, std::vector<platform::index::SegmentList> keys) {
    XqidxDescription d;
    d.name = name;
    d.record_length = length;
    d.flag = 'N';
    d.description = name;
    d.keys = std::move(keys);
    return d;
  };
  // Each entry lists its keys, and each key its segments as start and length. JOB's second key
  // takes 3 bytes from position 9 and then the 8 bytes from position 1, so it sorts by the later
  // bytes first.
  const std::vector<XqidxDescription> files = {
      entry("CLIENT", 302, {{{1, 4}}}),
      entry("EMPLOYEE", 88, {{{1, 3}}}),
      entry("JEMASTER", 858, {{{1, 12}}, {{1, 8}}}),
      entry("JOB", 292, {{{1, 8}}, {{9, 3}, {1, 8}}}),
      entry("JOBTEXT", 1133, {{{1, 8}}}),
      entry("JTCTL", 56, {{{1, 3}}}),
      entry("JTICK", 8, {{{1, 8}}}),
      entry("JTMASTER", 64, {{{1, 11}}}),
      entry("PBCONTRL", 496, {{{1, 1}}}),
      entry("PBMASTER", 185, {{{1, 17}}}),
      entry("PBTAX", 57, {{{1, 1}}}),
      entry("XQIDX", 379, {{{1, 8}}}),
      entry("XQJOB", 64, {{{1, 8}}}),
  };
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir, .sync = false});
  Session dictionary(dm, "XQIDX");
  if (dictionary.Run(platform::kOpCreate) != 0) throw std::runtime_error("cannot create XQIDX");
  // The later create calls carry only a file name, without length or keys, so the descriptions
  // have to be in XQIDX before them.
  for (const auto& d : files) {
    dictionary.buffer() = platform::index::MakeXqidxRecord(d).bytes();
    if (dictionary.Run(platform::kOpInsert) != 0) throw std::runtime_error("cannot enter " + d.name);
  }
  dictionary.Run(platform::kOpClose);
  for (const auto& d : files) {
    // XQIDX describes itself in the dictionary but was already created above.
    if (d.name == "XQIDX") continue;
    Session file(dm, d.name);
    if (file.Run(platform::kOpCreate) != 0) throw std::runtime_error("cannot create " + d.name);
    file.Run(platform::kOpClose);
  }
}

void InsertRecords(const std::string& dir, const std::string& name,
                   const std::vector<std::string>& records) {
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir, .sync = false});
  Session file(dm, name);
  if (file.Run(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  for (const auto& r : records) {
    file.buffer() = r;
    if (file.Run(platform::kOpInsert) != 0) throw std::runtime_error("cannot insert into " + name);
  }
  file.Run(platform::kOpClose);
}

std::vector<std::string> ReadRecords(const std::string& dir, const std::string& name) {
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir, .sync = false});
  Session file(dm, name);
  std::vector<std::string> out;
  if (file.Run(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  // Any non-zero status ends the loop, so an empty file gives an empty vector.
  for (int op = platform::kOpFirst; file.Run(op) == 0; op = platform::kOpNext)
    out.push_back(file.buffer());
  file.Run(platform::kOpClose);
  return out;
}

std::string Record(int length, const std::map<int, std::string>& texts) {
  std::string r(static_cast<std::size_t>(length), ' ');
  // Position 5 with "AB" fills bytes 4 and 5. A text must end within the length, because replace
  // would otherwise make the record longer.
  for (const auto& [pos, text] : texts) r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return r;
}

frame::ChainArea StartedChain(const std::string& data_dir, bool pb) {
  frame::ChainArea c;
  c.StartMode = "1";
  c.SuiteConfig = std::string(378, ' ');
  c.SuiteConfig[0] = 0;
  c.SuiteConfig.replace(1, 3, "DEM");
  c.SuiteConfig[105] = 1;    // 106: month first
  c.SuiteConfig[160] = '0';  // 161: no job tickets
  c.SuiteConfig[164] = '0';  // 165: no estimates
  c.SuiteConfig[173] = 61;   // 174: look-up key F3
  c.SuiteConfig[174] = 60;   // 175: pop-up key F2
  c.SuiteConfig[175] = 0;
  c.SuiteConfig[176] = 0;
  c.SuiteConfig[179] = 'X';  // 180: no hint
  c.DataPath = data_dir;
  c.HomeProgram = "";
  c.ModuleFlags[0] = pb ? 1 : 0;
  return c;
}

bool RunOutcome::Shown(const std::string& text) const {
  for (const auto& s : screens)
    for (const auto& line : s.text)
      if (line.find(text) != std::string::npos) return true;
  return false;
}

int RunOutcome::Beeps() const {
  int n = 0;
  for (std::size_t at = sound.find("beep"); at != std::string::npos; at = sound.find("beep", at + 1)) ++n;
  return n;
}

RunOutcome RunJobEdit(const std::string& work, const frame::ChainArea& chain,
                      const std::string& keys, int timeout_ms) {
  const std::string chain_path = work + "/CHAIN", screen_path = work + "/screen.txt",
                    sound_path = work + "/sound.txt", keys_path = work + "/keys.txt";
  WriteFile(chain_path, chain.Serialize());
  WriteFile(keys_path, keys);
  // Old output is removed so that a child that dies early cannot pass off the previous run's
  // screens as its own; a missing file is no error here.
  fs::remove(screen_path);
  fs::remove(sound_path);
  const std::string exe = BinDir() + "/jobedit";
  const std::string suite_dir = RepositoryDir() + "/suite";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves by _exit so that it does not run the parent's exit handlers or flush its
    // copied buffers. A failed chdir or exec shows up as exit status 127.
    if (chdir(suite_dir.c_str()) != 0) _exit(127);
    setenv("SUITE_CONSOLE", "headless", 1);
    setenv("SUITE_KEYS", keys_path.c_str(), 1);
    setenv("SUITE_SCREEN", screen_path.c_str(), 1);
    setenv("SUITE_SOUND_LOG", sound_path.c_str(), 1);
    setenv("SUITE_CLOCK", "2026-06-15 10:30:00", 1);
    setenv("SUITE_CHAIN", chain_path.c_str(), 1);
    setenv("SUITE_PROGRAMS", BinDir().c_str(), 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  RunOutcome out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // A child ended by a signal of its own also keeps exit_status at -1, just like one killed at
      // the deadline.
      if (WIFEXITED(status)) out.exit_status = WEXITSTATUS(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This wait blocks, so the killed child is reaped and has stopped writing before its files
      // are read.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  out.screens = platform::ScreensInDump(ReadFile(screen_path));
  out.sound = ReadFile(sound_path);
  return out;
}

}  // namespace maintenance::jobedit::testing
