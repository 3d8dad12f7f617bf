/*
 * Sets up a scratch suite installation, runs the index rebuild in it headless and examines what
 * the run left behind. A test constructs a ReindexRun, which creates the directories and data
 * files, adds control files or records, then passes the result of Chain to Run. Afterwards
 * OpenStatus, Records and Delete each work through a FileSession that lasts for that one call. The
 * two compare methods measure the index on disk against one that FreshRebuild makes from a copy of
 * the data file, so comparing leaves the files under test as they were.
 */
#include "utilities/idxbuild/idxbuild_testing.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/datamanager/data_manager.h"
#include "platform/index/index_check.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"
#include "platform/index/xqidx_record.h"
#include "suite/default_dictionary.h"
#include "testing/base/files.h"
#include "testing/data_files.h"
#include "testing/started_chain.h"

namespace utilities::idxbuild::testing {
namespace {

namespace fs = std::filesystem;

}  // namespace

// Constructing a session opens nothing: the file name is only stored in the call block, and the
// caller must issue kOpOpen first.
FileSession::FileSession(const std::string& dir, const std::string& name, int hold_wait_ms)
    : dm_(platform::DataManager::Options{.data_dir = dir, .hold_wait_ms = hold_wait_ms, .sync = false}) {
  call_.file_name = name;
}

// The same call block serves every operation, so what the open leaves in it, such as the file
// number Buffer() uses, carries over to the next. A result of 0 means neither an error number nor
// a status was set.
int FileSession::Op(int op) {
  call_.op = op;
  dm_.Call(call_);
  return call_.error_number != 0 ? call_.error_number : call_.status;
}

// Each replace overwrites as many blanks as it inserts, so the record keeps its 292 bytes and
// short values stay blank-padded. "ABC00001" fills offsets 0-7 and "001" offsets 8-10.
std::string JobRecord(const std::string& client_job, const std::string& executive) {
  std::string r(292, ' ');
  r.replace(0, client_job.size(), client_job);
  r.replace(8, executive.size(), executive);
  return r;
}

ReindexRun::ReindexRun(const std::vector<std::string>& files) {
  fs::create_directories(data_dir());
  fs::create_directories(work_dir());
  fs::create_directories(dir_ / "bin");
  // The relay stands in under the menu's program name; Run points SUITE_PROGRAMS at this
  // directory.
  fs::create_symlink(suite_testing::BinDir() + "/chainrelay", dir_ / "bin/suitemenu");
  suite_testing::MakeDataFiles(data_dir(), files);
}

// A name containing a slash is taken as a path, any other is placed in the data directory. Every
// line, the last included, ends in CR LF.
void ReindexRun::WriteControlFile(const std::string& name, const std::vector<std::string>& lines) const {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  suite_testing::WriteFile(name.find('/') == std::string::npos ? Data(name) : name, text);
}

frame::ChainArea ReindexRun::Chain(const std::string& control_file, const std::string& start_mode) const {
  frame::ChainArea chain = suite_testing::StartedChain(data_path());
  chain.StartMode = start_mode;
  chain.SortDataFile = control_file;
  chain.NextProgram = "XQMMENU";
  return chain;
}

suite_testing::RunOutcome ReindexRun::Run(const frame::ChainArea& chain, const std::string& keys,
                                          const std::string& station) const {
  suite_testing::HeadlessOptions options;
  options.env = {{"SUITE_STATION", station}, {"SUITE_PROGRAMS", dir_ / "bin"}, {"CHAINRELAY_LOG", relay_log()}};
  options.cwd = work_dir();
  return suite_testing::RunHeadless("idxbuild", work_dir(), chain, keys, options);
}

int ReindexRun::OpenStatus(const std::string& name) const {
  FileSession s(data_dir(), name);
  return s.Op(platform::kOpOpen);
}

std::vector<std::string> ReindexRun::Records(const std::string& name) const {
  FileSession s(data_dir(), name);
  std::vector<std::string> records;
  if (s.Op(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  for (int status = s.Op(platform::kOpFirst); status == 0; status = s.Op(platform::kOpNext))
    records.push_back(s.Buffer());
  return records;
}

void ReindexRun::Insert(const std::string& name, const std::vector<std::string>& records) const {
  suite_testing::InsertRecords(data_dir(), name, records);
}

void ReindexRun::Delete(const std::string& name, const std::vector<std::string>& records) const {
  FileSession s(data_dir(), name);
  if (s.Op(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  // The buffer is refilled for each record because it serves as both key source and read target.
  // The delete acts on the record just found, and is skipped when the find fails. Records deleted
  // before a throw stay deleted.
  for (const std::string& r : records) {
    s.Buffer() = r;
    if (s.Op(platform::kOpGetEqual) != 0 || s.Op(platform::kOpDelete) != 0)
      throw std::runtime_error("cannot delete from " + name);
  }
}

// The key slots come from the dictionary entry, not from the index under test. The copy directory
// is emptied on each call, so a returned path holds good only until the next one.
std::string ReindexRun::FreshRebuild(const std::string& name) const {
  const platform::index::XqidxDescription* entry = suite::FindDictionaryEntry(name);
  if (!entry) throw std::runtime_error("no dictionary entry for " + name);
  const std::string copy = dir_ / "copy";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy_file(Data(name + ".DAT"), copy + "/" + name + ".DAT");
  platform::index::RebuildRequest request;
  request.data_file = copy + "/" + name + ".DAT";
  request.index_file = copy + "/" + name + ".IDX";
  request.key_slots =
      platform::index::KeySlotsFromXqidx(platform::index::MakeXqidxRecord(*entry), name + ".DAT");
  platform::index::RebuildIndex(request);
  return request.index_file;
}

std::string ReindexRun::CompareWithRebuild(const std::string& name) const {
  const std::string ours = suite_testing::ReadFile(Data(name + ".IDX"));
  const std::string fresh = suite_testing::ReadFile(FreshRebuild(name));
  if (ours == fresh) return "";
  return name + ".IDX differs from a rebuild: " + std::to_string(ours.size()) + " bytes against " +
         std::to_string(fresh.size());
}

std::string ReindexRun::CompareEntriesWithRebuild(const std::string& name) const {
  namespace ix = platform::index;
  const std::string ours = Data(name + ".IDX");
  // The checker goes first, so a damaged index is reported with its own error before its entries
  // are listed.
  if (const ix::IndexCheckResult check = ix::CheckIndexFile(ours); !check.ok) return "index check: " + check.error;
  const std::string fresh = FreshRebuild(name);
  const auto our_entries = ix::ListLeafEntries(ours), fresh_entries = ix::ListLeafEntries(fresh);
  if (!our_entries.ok() || !fresh_entries.ok() || *our_entries.value != *fresh_entries.value)
    return "leaf entries differ from a rebuild";
  auto our_free = ix::ListFreeRecords(ours), fresh_free = ix::ListFreeRecords(fresh);
  if (!our_free.ok() || !fresh_free.ok()) return "free records unreadable";
  // Free records are compared as a set, since their order may differ between the two indexes; leaf
  // entries above must match in order too.
  std::sort(our_free.value->begin(), our_free.value->end());
  std::sort(fresh_free.value->begin(), fresh_free.value->end());
  if (*our_free.value != *fresh_free.value) return "free records differ from a rebuild";
  return "";
}

std::vector<std::string> ReindexRun::Files(const std::string& below_data) const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception. Iteration order is unspecified, hence the sort.
  for (const auto& e : fs::directory_iterator(data_dir() + (below_data.empty() ? "" : "/" + below_data), ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace utilities::idxbuild::testing
