/*
 * Builds what the purge's tests run on: data files in a temporary directory, records for given
 * jobs, and purge states wired to a headless console and a data manager. A test inserts records,
 * takes a state from NewPurge, runs purge steps on it and then reads files, slots or screen text
 * back. States made by one fixture share its directory, so they meet in the same files as separate
 * stations would.
 */
#include "utilities/jobpurge/jobpurge_testing.h"

#include <stdexcept>

#include "frame/records/job_record.h"
#include "frame/records/module_history_records.h"
#include "frame/records/shared_job_record.h"
#include "frame/suite_config.h"
#include "platform/console/headless_backend.h"
#include "testing/data_files.h"
#include "testing/base/files.h"
#include "testing/started_chain.h"

namespace utilities::jobpurge::testing {

using suite_testing::Record;

// Field positions count from 1. The title starts at 9 and the next field at 59, so it has room for
// 50 characters.
std::string SharedJob(const std::string& key, const std::string& title) {
  return Record(frame::records::SharedJobRecord::kLength, {{1, key}, {9, title}, {59, "910307"}});
}

std::string Job(const std::string& key) {
  return Record(frame::records::JobRecord::kLength, {{1, key}, {9, "001"}, {56, "JOB " + key}});
}

std::string TimeHistory(const std::string& key, const std::string& serial) {
  return Record(frame::records::TimeHistoryRecord::kLength, {{1, key}, {9, "001"}, {12, serial}});
}

std::string Profit(const std::string& key) {
  return Record(frame::records::ProfitRecord::kLength, {{1, key}, {9, "03"}, {11, "91"}});
}

std::vector<std::string> Keys(const std::vector<std::string>& records) {
  std::vector<std::string> keys;
  for (const std::string& r : records) keys.push_back(r.substr(0, 8));
  return keys;
}

PurgeFixture::PurgeFixture() {
  suite_testing::MakeDataFiles(dir(), {"XQJOB", "JOB", "THMASTER", "PRMAST"});
}

void PurgeFixture::Insert(const std::string& file, const std::vector<std::string>& records) {
  suite_testing::InsertRecords(dir(), file, records);
}

std::vector<std::string> PurgeFixture::Read(const std::string& file) const {
  return suite_testing::ReadRecords(dir(), file);
}

std::unique_ptr<PurgeState> PurgeFixture::NewPurge(const std::string& keys, bool time_history, bool profit,
                                                  int network_flag) {
  auto s = std::make_unique<PurgeState>();
  frame::Frame& f = s->frame;
  platform::HeadlessOptions options;
  // Throwing in place of a process exit lets the test runner report the failure and go on with the
  // other tests.
  options.exit_process = [](int) { throw std::logic_error("key script spent"); };
  // The fixture owns the consoles and data managers and the frame keeps plain pointers, so a state
  // must not be used after its fixture is gone. Later calls may grow the vectors, but the objects
  // themselves stay where they are.
  consoles_.push_back(
      std::make_unique<platform::Console>(std::make_unique<platform::HeadlessBackend>(keys, options)));
  f.console = consoles_.back().get();
  dms_.push_back(std::make_unique<platform::DataManager>(
      platform::DataManager::Options{.data_dir = dir(), .hold_wait_ms = 500, .sync = false}));
  f.dm = dms_.back().get();
  f.chain = suite_testing::StartedChain(dir() + "/");
  // The flags are set after StartedChain because that assignment replaces the whole chain.
  frame::suite_config::SetByteAt(f.chain.SuiteConfig, frame::suite_config::kNetworkFlag, network_flag);
  f.chain.ModuleFlags[frame::kModuleTH] = time_history ? 1 : 0;
  f.chain.ModuleFlags[frame::kModulePR] = profit ? 1 : 0;
  frame::ProgramStartup(f);
  s->settle = std::chrono::milliseconds(0);
  return s;
}

std::string PurgeFixture::Shown(const PurgeState& s, int row, int col, int length) const {
  return s.frame.console->TextAt(row, col, length);
}

std::vector<std::string> PurgeFixture::Slots() const {
  const std::string bytes = suite_testing::ReadFile(path(kRegistryName));
  std::vector<std::string> slots;
  // A trailing piece shorter than a record is left out: two and a half records give two slots.
  for (std::size_t at = 0; at + kRegistryRecordLength <= bytes.size(); at += kRegistryRecordLength)
    slots.push_back(bytes.substr(at, kRegistryRecordLength));
  return slots;
}

}  // namespace utilities::jobpurge::testing
