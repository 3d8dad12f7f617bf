// Test support shared by the small maintenance programs' tests: a data
// directory of the few files they use, records put in and read back through
// the DataManager, and a headless run of a real executable with a key
// script, a chain file and a time limit (no test can hang).
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "forms/screen_definition.h"
#include "frame/chain_area.h"
#include "platform/console/screen_dump.h"
#include "platform/datamanager/data_manager.h"
#include "platform/index/xqidx_record.h"

namespace maintenance::testing {

namespace fs = std::filesystem;

inline std::string RepositoryDir() {
  if (const char* d = std::getenv("SUITE_SOURCE"); d && *d) return d;
  return fs::path(__FILE__).parent_path().parent_path().parent_path().string();
}

inline std::string BinDir() {
  if (const char* d = std::getenv("SUITE_BIN"); d && *d) return d;
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "smallprogs.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads a compiled-in definition and checks that every field that is shown
// sits on a run of exactly its length of "_" in the template (the stamp
// fields, on "__" between separators, too). Returns "" or what is wrong.
inline std::string CheckDefinitionLayout(const char* text, int field_count) {
  forms::ScreenDefinition d;
  std::string error;
  forms::DefinitionOptions options;
  options.max_fields = field_count;
  if (!forms::ParseScreenDefinition(text, options, d, error)) return "not read: " + error;
  if (d.FieldCount != field_count) return "field count " + std::to_string(d.FieldCount);
  if (d.pages.size() != 1 || d.pages[0].size() != 22) return "not one page of 22 rows";
  for (int i = 1; i <= field_count; ++i) {
    const auto& f = d.fields[static_cast<size_t>(i)];
    const std::string& line = d.pages[0].at(static_cast<size_t>(f.Row - 3));
    const size_t at = static_cast<size_t>(f.Column - 1);
    const size_t len = static_cast<size_t>(f.Length);
    const bool on_run = line.size() >= at + len && line.compare(at, len, std::string(len, '_')) == 0 &&
                        (at == 0 || line[at - 1] != '_') && (line.size() == at + len || line[at + len] != '_');
    if (!on_run) return "field " + std::to_string(i) + " is not on its underscores";
  }
  return "";
}

// One DataManager call sequence on one file.
class FileSession {
 public:
  FileSession(platform::DataManager& dm, const std::string& name) : dm_(dm) { call_.file_name = name; }
  int Run(int op) {
    call_.op = op;
    call_.status = 0;
    dm_.Call(call_);
    if (call_.error_number != 0) throw std::runtime_error("DataManager error " + std::to_string(call_.error_number));
    return call_.status;
  }
  std::string& buffer() { return dm_.RecordBuffer(call_.file_number); }

 private:
  platform::DataManager& dm_;
  platform::DataManagerCall call_;
};

// The files of the small programs, keyed by their codes as the suite's
// dictionary keys them.
inline void MakeDataDirectory(const std::string& dir) {
  using platform::index::XqidxDescription;
  auto entry = [](const char* name, int length, int key_length) {
    XqidxDescription d;
    d.name = name;
    d.record_length = length;
    d.flag = 'N';
    d.description = name;
    d.keys = {{{1, key_length}}};
    return d;
  };
  const std::vector<XqidxDescription> files = {entry("EMPLOYEE", 88, 3), entry("PBCONTRL", 496, 1),
                                               entry("XQDEPT", 31, 3), entry("XQIDX", 379, 8),
                                               entry("XQOFFICE", 34, 4)};
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir, .sync = false});
  FileSession dictionary(dm, "XQIDX");
  if (dictionary.Run(platform::kOpCreate) != 0) throw std::runtime_error("cannot create XQIDX");
  for (const auto& d : files) {
    dictionary.buffer() = platform::index::MakeXqidxRecord(d).bytes();
    if (dictionary.Run(platform::kOpInsert) != 0) throw std::runtime_error("cannot enter " + d.name);
  }
  dictionary.Run(platform::kOpClose);
  for (const auto& d : files) {
    if (d.name == "XQIDX") continue;
    FileSession file(dm, d.name);
    if (file.Run(platform::kOpCreate) != 0) throw std::runtime_error("cannot create " + d.name);
    file.Run(platform::kOpClose);
  }
}

inline void InsertRecords(const std::string& dir, const std::string& name, const std::vector<std::string>& records) {
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir, .sync = false});
  FileSession file(dm, name);
  if (file.Run(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  for (const auto& r : records) {
    file.buffer() = r;
    if (file.Run(platform::kOpInsert) != 0) throw std::runtime_error("cannot insert into " + name);
  }
  file.Run(platform::kOpClose);
}

// The file's records in key order.
inline std::vector<std::string> ReadRecords(const std::string& dir, const std::string& name) {
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir, .sync = false});
  FileSession file(dm, name);
  std::vector<std::string> out;
  if (file.Run(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  for (int op = platform::kOpFirst; file.Run(op) == 0; op = platform::kOpNext) out.push_back(file.buffer());
  file.Run(platform::kOpClose);
  return out;
}

// A record of `length` bytes with the given texts at 1-based positions.
inline std::string Record(int length, const std::map<int, std::string>& texts) {
  std::string r(static_cast<size_t>(length), ' ');
  for (const auto& [pos, text] : texts) r.replace(static_cast<size_t>(pos - 1), text.size(), text);
  return r;
}

// A ChainArea as a menu hands it over: started, data in `data_dir`, no
// module installed, month-first dates, the look-up key F3 and the pop-up
// key F2, no program to return to (the program ends without a switch).
inline frame::ChainArea StartedChain(const std::string& data_dir) {
  frame::ChainArea c;
  c.StartMode = "1";
  c.SuiteConfig = std::string(378, ' ');
  c.SuiteConfig[0] = 0;
  c.SuiteConfig.replace(1, 3, "DEM");
  c.SuiteConfig[105] = 1;          // 106: month first
  c.SuiteConfig[160] = '0';        // 161: no job tickets
  c.SuiteConfig[173] = 61;         // 174: look-up key F3
  c.SuiteConfig[174] = 60;         // 175: pop-up key F2
  c.SuiteConfig[175] = 0;
  c.SuiteConfig[176] = 0;
  c.SuiteConfig[179] = 'X';        // 180: no hint
  c.DataPath = data_dir;
  c.HomeProgram = "";
  return c;
}

// The characters at 1-based columns col..col+width-1 of a dumped UTF-8 line.
inline std::string TextAt(const std::string& utf8_line, int col, int width) {
  std::string out;
  int column = 1;
  for (size_t i = 0; i < utf8_line.size();) {
    size_t n = 1;
    const auto lead = static_cast<unsigned char>(utf8_line[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    if (column >= col && column < col + width) out += utf8_line.substr(i, n);
    i += n;
    ++column;
  }
  return out;
}

struct RunOutcome {
  int exit_status = -1;  // -1: killed at the time limit or did not exit
  std::vector<platform::DumpedScreen> screens;  // every dump, the last at the end
  std::string sound;
  frame::ChainArea chain;  // the chain file after the run

  // Row r (1-25) of the last screen.
  std::string Row(int r) const {
    if (screens.empty()) return "";
    return screens.back().text.at(static_cast<size_t>(r - 1));
  }
  std::string Row(size_t screen, int r) const { return screens.at(screen).text.at(static_cast<size_t>(r - 1)); }
  int Beeps() const {
    int n = 0;
    for (size_t at = sound.find("beep"); at != std::string::npos; at = sound.find("beep", at + 1)) ++n;
    return n;
  }
};

// Runs BinDir()/program headless in the suite directory with the key script;
// the chain file, screen dump and sound log live in `work`.
inline RunOutcome RunHeadless(const std::string& program, const std::string& work, const frame::ChainArea& chain,
                              const std::string& keys, int timeout_ms = 20000) {
  const std::string chain_path = work + "/CHAIN", screen_path = work + "/screen.txt",
                    sound_path = work + "/sound.txt", keys_path = work + "/keys.txt";
  WriteFile(chain_path, chain.Serialize());
  WriteFile(keys_path, keys);
  fs::remove(screen_path);
  fs::remove(sound_path);
  const std::string exe = BinDir() + "/" + program;
  const std::string suite_dir = RepositoryDir() + "/suite";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(suite_dir.c_str()) != 0) _exit(127);
    setenv("SUITE_CONSOLE", "headless", 1);
    setenv("SUITE_KEYS", keys_path.c_str(), 1);
    setenv("SUITE_SCREEN", screen_path.c_str(), 1);
    setenv("SUITE_SOUND_LOG", sound_path.c_str(), 1);
    setenv("SUITE_CLOCK", "1991-03-07 10:20:00", 1);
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
      if (WIFEXITED(status)) out.exit_status = WEXITSTATUS(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  out.screens = platform::ScreensInDump(ReadFile(screen_path));
  out.sound = ReadFile(sound_path);
  out.chain = frame::ChainArea::Parse(ReadFile(chain_path));
  return out;
}

}  // namespace maintenance::testing
