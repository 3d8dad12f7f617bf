// Helpers for the DataManager tests: short calls, a dictionary entry for a
// test file, and the comparison of an index with a fresh rebuild of its data
// file. Directories and whole files come from testing/base.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "platform/index/index_format.h"
#include "platform/index/xqidx_record.h"

namespace platform::datamanager::testing {

// A DataManager on one file, with the call's words kept between calls.
class Session {
 public:
  Session(const std::string& dir, const std::string& name, bool sync = false, int hold_wait_ms = 2000);
  Session(DataManager::Options options, const std::string& name);
  DataManager& dm() { return dm_; }
  DataManagerCall& call() { return call_; }
  // Runs op on the file; returns the status (error_number is checked by the
  // caller through call()).
  int Op(int op, int key_number = 0);
  std::string& Buffer() { return dm_.RecordBuffer(call_.file_number); }
  std::int32_t Position();  // op 22

 private:
  DataManager dm_;
  DataManagerCall call_;
};

// A record of `length` bytes: the code at its start and a number
// right-justified at its end (the counters of the tests of several
// processes); the number read back from after a key of `key_width` bytes.
std::string CounterRecord(int length, const std::string& code, long value);
long CounterValue(const std::string& record, int key_width);

// Creates XQIDX (op 14) when missing and puts the entry into it.
void AddDictionaryEntry(const std::string& dir, const index::XqidxDescription& entry);
// Creates XQIDX with the entry and then the file itself (op 14).
void CreateFile(const std::string& dir, const index::XqidxDescription& entry);
// The index layout of an entry, as the index is built from it.
index::IndexFileSpec SpecOf(const index::XqidxDescription& entry);

// Makes the journal at path look written before this host's last boot.
void PretendARebootSince(const std::string& journal_path);

// Empty when NAME.IDX passes the index checker and holds the same leaf
// entries and free records as a fresh rebuild of NAME.DAT; else what differs.
std::string CompareWithRebuild(const std::string& dir, const std::string& name,
                               const index::IndexFileSpec& spec);

}  // namespace platform::datamanager::testing
