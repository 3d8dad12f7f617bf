// Test helpers of the index rebuild: a data directory of the suite's files,
// control files, IDXBUILD run as the real program headless, and the files
// looked at through the DataManager afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "platform/datamanager/data_manager.h"
#include "testing/base/temp_dir.h"
#include "testing/headless_run.h"

namespace utilities::idxbuild::testing {

// JOB records (292 bytes): the client code and job number at 1 (8
// characters) are key 0; the executive at 9 (3) then client and job, key 1.
std::string JobRecord(const std::string& client_job, const std::string& executive = "001");

// One file of a data directory through a DataManager of its own (no syncs;
// operations wait up to hold_wait_ms for a hold).
class FileSession {
 public:
  FileSession(const std::string& dir, const std::string& name, int hold_wait_ms = 10000);
  // The call's status, or its error number when it has one.
  int Op(int op);
  std::string& Buffer() { return dm_.RecordBuffer(call_.file_number); }

 private:
  platform::DataManager dm_;
  platform::DataManagerCall call_;
};

class ReindexRun {
 public:
  // A data directory holding the named files of the suite's dictionary
  // (empty) and XQIDX; the run's current directory beside it.
  explicit ReindexRun(const std::vector<std::string>& files);

  std::string data_dir() const { return dir_ / "data"; }
  std::string data_path() const { return data_dir() + "/"; }
  std::string work_dir() const { return dir_ / "work"; }
  std::string Data(const std::string& name) const { return data_path() + name; }

  // A control file in the data directory (or elsewhere: a full path).
  void WriteControlFile(const std::string& name, const std::vector<std::string>& lines) const;

  // The started chain: company DEM, the data directory, SortDataFile, the
  // StartMode; NextProgram the menu, which the run finds as a relay that
  // notes its start in relay_log() and hands the ChainArea back.
  frame::ChainArea Chain(const std::string& control_file = "XQREIDX.CTL", const std::string& start_mode = "1") const;
  std::string relay_log() const { return dir_ / "relay.log"; }

  // IDXBUILD in the run's current directory as the station, then the relay.
  suite_testing::RunOutcome Run(const frame::ChainArea& chain, const std::string& keys,
                                const std::string& station = "WS1") const;

  // Through a DataManager of the data directory: the status of an open of
  // the file, its records in key order, records put in, records deleted by
  // key (key 0 = the record's first `key_length` bytes).
  int OpenStatus(const std::string& name) const;
  std::vector<std::string> Records(const std::string& name) const;
  void Insert(const std::string& name, const std::vector<std::string>& records) const;
  void Delete(const std::string& name, const std::vector<std::string>& records) const;

  // Empty when NAME.IDX is byte for byte what a rebuild of NAME.DAT gives,
  // else what differs.
  std::string CompareWithRebuild(const std::string& name) const;
  // Empty when NAME.IDX passes the index checker and holds the leaf entries
  // and free records a rebuild of NAME.DAT gives (as an index the
  // DataManager keeps does), else what differs.
  std::string CompareEntriesWithRebuild(const std::string& name) const;

  // Every file name in a directory below the run's, sorted ("" = data).
  std::vector<std::string> Files(const std::string& below_data = "") const;

 private:
  // NAME.DAT copied aside and indexed afresh: the new index's path.
  std::string FreshRebuild(const std::string& name) const;

  suite_testing::TempDir dir_;
};

}  // namespace utilities::idxbuild::testing
