// The DataManager side of the comparison: the logical file JOB (JOB.DAT and
// JOB.IDX in one data directory), reached only through DataManager::Call as a
// program of the suite reaches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/job_store.h"
#include "platform/datamanager/data_manager.h"

namespace bench {

inline constexpr const char* kJobFileName = "JOB";

// Writes JOB.DAT holding `records` (record n at byte (n - 1) x 292) and
// builds JOB.IDX for it with the index writer.
void CreateJobFiles(const std::string& data_dir, const std::vector<std::string>& records);

// Rebuilds JOB.IDX from JOB.DAT with the index writer, as IDXBUILD does.
void RebuildJobIndex(const std::string& data_dir);

// Empty when JOB.IDX passes the full index check (with `rebuild_layout`,
// also the exact layout a rebuild writes); otherwise why not.
std::string CheckJobIndex(const std::string& data_dir, bool rebuild_layout);

class DataManagerJobStore : public JobStore {
 public:
  // Opens JOB; throws when the DataManager refuses. `sync`: every write
  // reaches the disk before the call returns (the DataManager's default).
  DataManagerJobStore(const std::string& data_dir, bool sync);
  ~DataManagerJobStore() override;
  DataManagerJobStore(const DataManagerJobStore&) = delete;
  DataManagerJobStore& operator=(const DataManagerJobStore&) = delete;

  bool GetEqual(const std::string& key, std::string& record) override;
  // First, then next until the end, by key 0: every next is its own
  // operation, so both walks are this one.
  long Scan(std::uint64_t* digest = nullptr) override;
  long ScanEachNextAlone() override { return Scan(); }
  bool Insert(const std::string& record) override;
  // Get equal on the record's key, then update with `record`.
  bool Update(const std::string& record) override;
  // Get equal on `key`, then delete.
  bool Delete(const std::string& key) override;

 private:
  // One call on the open file; returns the status. A fatal error number
  // throws, as the suite's CallDataManager raises it.
  int Call(int op, int key_number = 0);
  std::string& Buffer() { return manager_.RecordBuffer(file_.file_number); }

  platform::DataManager manager_;
  platform::DataManagerCall file_;  // the file's call arguments, control words kept
};

}  // namespace bench
