// The job program's dependent files reached through their access routines:
// the DependentStore the dependent-record plans are read from and applied to.
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "maintenance/jobedit/jobedit_dependents.h"
#include "maintenance/jobedit/jobedit_files.h"

namespace maintenance::jobedit {

class JobFilesStore : public DependentStore {
 public:
  JobFilesStore(frame::Frame& f, JobFiles& files) : f_(f), files_(files) {}

  int Read(DependentFile file, const std::string& key, std::string& record) override;
  int ReadAll(DependentFile file, const std::string& prefix, int limit,
              std::vector<std::string>& records) override;
  int Insert(DependentFile file, const std::string& record) override;
  int Update(DependentFile file, const std::string& key, const std::string& record) override;
  int Delete(DependentFile file, const std::string& key) override;

 private:
  int Call(DependentFile file, int op);
  frame::DataFile& FileOf(DependentFile file);
  // Blanks the buffer and sets the key fields for a read by key.
  void SetKey(DependentFile file, const std::string& key);
  void Load(DependentFile file, const std::string& record);

  frame::Frame& f_;
  JobFiles& files_;
};

// The records of a file whose key begins with `prefix`, read with "first at
// or after" (or "first") and "next", in key order, at most `limit`; stops
// when a read makes no progress. Call it only for a file whose open
// condition holds: a switched-off file answers status 0 without reading.
// Used for PBMASTER, JTMASTER, PBTAX and the look-up lists (prefix "" with
// "first" = the whole file).
std::vector<std::string> ReadRecordsFrom(frame::Frame& f, frame::DataFile& file,
                                         int (*routine)(frame::Frame&, frame::DataFile&),
                                         const std::string& prefix, int limit, int first_op,
                                         int* failed_status = nullptr);

}  // namespace maintenance::jobedit
