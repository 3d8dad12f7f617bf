/*
 * Builds a keyed data file and its index from raw records, then serves lookups, scans and changes
 * on it through one DataManager call block. The constructor opens the block and the same block is
 * reused until the close, so each operation depends on what the one before it left there. A
 * nonzero error number becomes an exception, while a status other than OK becomes a false result
 * or ends a scan.
 */
#include "bench/datamanager_job_store.h"

#include <fstream>
#include <stdexcept>

#include "bench/job_records.h"
#include "platform/index/index_check.h"
#include "platform/index/index_format.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"

namespace bench {
namespace {

std::string DataPath(const std::string& data_dir, const char* extension) {
  return data_dir + "/" + kJobFileName + extension;
}

// The JOB keys: client code and job number (two 4-byte segments), then the
// account executive.
platform::index::IndexFileSpec JobKeyLayout() {
  // Each pair is a 1-based position and a length: key 0 covers bytes 1 to 8 in two segments, key 1
  // bytes 9 to 11.
  return platform::index::MakeIndexFileSpec(kJobRecordLength, {{{1, 4}, {5, 4}}, {{9, 3}}});
}

}  // namespace

void CreateJobFiles(const std::string& data_dir, const std::vector<std::string>& records) {
  std::ofstream out(DataPath(data_dir, ".DAT"), std::ios::binary | std::ios::trunc);
  for (const std::string& record : records) out.write(record.data(), static_cast<long>(record.size()));
  // Closing before the test flushes the buffered bytes, so a failed last write is caught before
  // the index is built.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + DataPath(data_dir, ".DAT"));
  RebuildJobIndex(data_dir);
}

void RebuildJobIndex(const std::string& data_dir) {
  platform::index::RebuildRequest request;
  request.data_file = DataPath(data_dir, ".DAT");
  request.index_file = DataPath(data_dir, ".IDX");
  request.key_slots = platform::index::SlotsFromFileSpec(JobKeyLayout(), "JOB.DAT", "Jobs");
  request.work_dir = data_dir + "/";
  platform::index::RebuildIndex(request);
}

namespace {
platform::DataManager::Options ManagerOptions(const std::string& data_dir, bool sync) {
  platform::DataManager::Options options;
  options.data_dir = data_dir;
  options.sync = sync;
  return options;
}
}  // namespace

std::string CheckJobIndex(const std::string& data_dir, bool rebuild_layout) {
  platform::index::IndexCheckOptions options;
  options.rebuild_layout = rebuild_layout;
  platform::index::IndexCheckResult result = platform::index::CheckIndexFile(DataPath(data_dir, ".IDX"), options);
  return result.ok ? "" : result.error;
}

DataManagerJobStore::DataManagerJobStore(const std::string& data_dir, bool sync)
    : manager_(ManagerOptions(data_dir, sync)) {
  file_.file_name = kJobFileName;
  int status = Call(platform::kOpOpen);
  if (status != platform::kStatusOk)
    throw std::runtime_error("DataManager open JOB: status " + std::to_string(status));
  if (file_.record_length != kJobRecordLength)
    throw std::runtime_error("DataManager open JOB: record length " + std::to_string(file_.record_length));
}

DataManagerJobStore::~DataManagerJobStore() {
  if (file_.control2 <= 0) return;
  // An exception must not leave a destructor, and Call throws on a nonzero error number.
  try {
    Call(platform::kOpClose);
  } catch (const std::exception&) {
    // Closing at the end of a run; the data is already written.
  }
}

int DataManagerJobStore::Call(int op, int key_number) {
  file_.op = op;
  file_.key_number = key_number;
  manager_.Call(file_);
  if (file_.error_number != 0)
    throw std::runtime_error("DataManager op " + std::to_string(op) + ": error " +
                             std::to_string(file_.error_number));
  return file_.status;
}

bool DataManagerJobStore::GetEqual(const std::string& key, std::string& record) {
  std::string& buffer = Buffer();
  if (buffer.size() < static_cast<std::size_t>(kJobRecordLength)) buffer.resize(kJobRecordLength, ' ');
  // The position is 1-based, hence the minus one. The key must be exactly kJobKeyLength bytes, or
  // the bytes after it shift.
  buffer.replace(kJobKeyPosition - 1, kJobKeyLength, key);
  if (Call(platform::kOpGetEqual) != platform::kStatusOk) return false;
  // Copied only on success, so a miss leaves the caller's string as it was.
  record = buffer;
  return true;
}

long DataManagerJobStore::Scan(std::uint64_t* digest) {
  long count = 0;
  std::string record;
  for (int status = Call(platform::kOpFirst); status == platform::kStatusOk;
       status = Call(platform::kOpNext)) {
    record = Buffer();
    // Adds to the value the caller passed in; the digest is not reset here.
    if (digest) AddToDigest(*digest, record);
    ++count;
  }
  return count;
}

bool DataManagerJobStore::Insert(const std::string& record) {
  Buffer() = record;
  return Call(platform::kOpInsert) == platform::kStatusOk;
}

bool DataManagerJobStore::Update(const std::string& record) {
  std::string stored;
  if (!GetEqual(JobKey(record), stored)) return false;
  // Must follow GetEqual, which uses the same buffer and would overwrite the new record.
  Buffer() = record;
  return Call(platform::kOpUpdate) == platform::kStatusOk;
}

bool DataManagerJobStore::Delete(const std::string& key) {
  std::string stored;
  // The record read is discarded; the call makes it the current one for the delete.
  if (!GetEqual(key, stored)) return false;
  return Call(platform::kOpDelete) == platform::kStatusOk;
}

}  // namespace bench
