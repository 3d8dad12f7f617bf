// The purge's tests: a data directory with XQJOB, JOB, THMASTER and PRMAST,
// records for jobs given by key, and a purge run in this process on a
// headless console.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/datamanager/data_manager.h"
#include "testing/base/temp_dir.h"
#include "utilities/jobpurge/jobpurge.h"

namespace utilities::jobpurge::testing {

// "ACME0001" -> an XQJOB, JOB, THMASTER or PRMAST record of that job.
std::string SharedJob(const std::string& key, const std::string& title = "TITLE");
std::string Job(const std::string& key);
std::string TimeHistory(const std::string& key, const std::string& serial = "001");
std::string Profit(const std::string& key);

// The client code + job number of every record.
std::vector<std::string> Keys(const std::vector<std::string>& records);

class PurgeFixture {
 public:
  PurgeFixture();
  const std::string& dir() const { return dir_.path(); }
  std::string path(const std::string& name) const { return dir_ / name; }

  void Insert(const std::string& file, const std::vector<std::string>& records);
  std::vector<std::string> Read(const std::string& file) const;

  // A purge state ready to run: started up on a headless console typing
  // `keys`, on this directory, with the modules and the network flag given.
  std::unique_ptr<PurgeState> NewPurge(const std::string& keys = "", bool time_history = false,
                                       bool profit = false, int network_flag = 0);
  // The console's text at a row and column.
  std::string Shown(const PurgeState& s, int row, int col, int length) const;

  // XQTRANS.DAT's records.
  std::vector<std::string> Slots() const;

 private:
  suite_testing::TempDir dir_;
  std::vector<std::unique_ptr<platform::DataManager>> dms_;
  std::vector<std::unique_ptr<platform::Console>> consoles_;
};

}  // namespace utilities::jobpurge::testing
