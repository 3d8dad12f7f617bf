/*
 * Drives a DataManager through one reused call block, so that a test can create files, run
 * operations on them and check the resulting index. Creating a file takes two sessions in turn:
 * the first inserts the dictionary entry into XQIDX, the second issues the create under the
 * entry's name. The index comparison uses no session and reads the files on disk. Failed setup
 * throws std::runtime_error, while the comparison returns its finding as text.
 */
#include "platform/datamanager/data_manager_testing.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/datamanager/journal.h"
#include "platform/index/index_check.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager::testing {

namespace {
DataManager::Options SessionOptions(const std::string& dir, bool sync, int hold_wait_ms) {
  DataManager::Options options;
  options.data_dir = dir;
  options.sync = sync;
  options.hold_wait_ms = hold_wait_ms;
  return options;
}
}  // namespace

Session::Session(const std::string& dir, const std::string& name, bool sync, int hold_wait_ms)
    : Session(SessionOptions(dir, sync, hold_wait_ms), name) {}

Session::Session(DataManager::Options options, const std::string& name) : dm_(std::move(options)) {
  call_.file_name = name;
}

// Overwrites just the operation and key number; the other words of the call carry over from the
// previous operation.
int Session::Op(int op, int key_number) {
  call_.op = op;
  call_.key_number = key_number;
  dm_.Call(call_);
  return call_.status;
}

std::int32_t Session::Position() {
  Op(kOpGetPosition);
  return call_.record_position;
}

// The number is written last, so it wins where the two overlap: length 8, code "AB" and value 42
// give "AB", four blanks, "42". A number with more digits than the record has bytes makes replace
// throw std::out_of_range.
std::string CounterRecord(int length, const std::string& code, long value) {
  std::string r(static_cast<std::size_t>(length), ' ');
  r.replace(0, code.size(), code);
  const std::string v = std::to_string(value);
  r.replace(r.size() - v.size(), v.size(), v);
  return r;
}

// atol skips the blank padding, and an all-blank remainder reads as 0.
long CounterValue(const std::string& record, int key_width) {
  return std::atol(record.substr(static_cast<std::size_t>(key_width)).c_str());
}

void AddDictionaryEntry(const std::string& dir, const index::XqidxDescription& entry) {
  Session s(dir, "XQIDX");
  // Opening comes first so that an existing dictionary keeps its entries.
  if (s.Op(kOpOpen) != kStatusOk) {
    if (s.Op(kOpCreate) != kStatusOk) throw std::runtime_error("cannot create XQIDX");
  }
  // The buffer is chosen by the call's file number, so it is filled after the open or create.
  s.Buffer() = index::MakeXqidxRecord(entry).bytes();
  if (s.Op(kOpInsert) != kStatusOk) throw std::runtime_error("cannot add dictionary entry");
  s.Op(kOpClose);
}

void CreateFile(const std::string& dir, const index::XqidxDescription& entry) {
  AddDictionaryEntry(dir, entry);
  Session s(dir, entry.name);
  if (s.Op(kOpCreate) != kStatusOk) throw std::runtime_error("cannot create " + entry.name);
  s.Op(kOpClose);
}

index::IndexFileSpec SpecOf(const index::XqidxDescription& entry) {
  const index::XqidxRecord record = index::MakeXqidxRecord(entry);
  return index::MakeIndexFileSpec(entry.record_length, entry.keys, record.Conditions(), entry.upper_case,
                                  entry.flag != 'Y');
}

void PretendARebootSince(const std::string& journal_path) {
  std::string journal = suite_testing::ReadFile(journal_path);
  JournalHeader header;
  if (!DecodeJournalHeader(journal, header)) return;
  const BootId now = CurrentBootId();
  // Inverting every bit makes each byte differ from the current boot id, for example 0x3C becomes
  // 0xC3.
  for (std::size_t i = 0; i < header.boot.size(); ++i) header.boot[i] = static_cast<unsigned char>(~now[i]);
  journal.replace(0, kJournalHeaderSize, EncodeJournalHeader(header));
  suite_testing::WriteFile(journal_path, journal);
}

std::string CompareWithRebuild(const std::string& dir, const std::string& name,
                               const index::IndexFileSpec& spec) {
  const std::string idx = dir + "/" + name + ".IDX";
  const index::IndexCheckResult check = index::CheckIndexFile(idx);
  if (!check.ok) return "index check: " + check.error;

  suite_testing::TempDir work;
  const std::string copy_dat = work / "COPY.DAT";
  const std::string copy_idx = work / "COPY.IDX";
  // The rebuild runs on a copy, so the files under test stay as they were.
  suite_testing::WriteFile(copy_dat, suite_testing::ReadFile(dir + "/" + name + ".DAT"));
  index::RebuildRequest request;
  request.data_file = copy_dat;
  request.index_file = copy_idx;
  request.key_slots = index::SlotsFromFileSpec(spec, "COPY.DAT", "copy");
  request.work_dir = work.path() + "/";
  index::RebuildIndex(request);

  auto ours = index::ListLeafEntries(idx);
  auto fresh = index::ListLeafEntries(copy_idx);
  if (!ours.ok()) return "listing ours: " + ours.error;
  if (!fresh.ok()) return "listing rebuild: " + fresh.error;
  if (*ours.value != *fresh.value) {
    std::ostringstream why;
    why << "leaf entries differ: ours " << ours.value->size() << ", rebuild " << fresh.value->size();
    // If one list is a prefix of the other, as with 5 and 4 entries, the loop finds no mismatch
    // and just the sizes are reported.
    const std::size_t n = std::min(ours.value->size(), fresh.value->size());
    for (std::size_t i = 0; i < n; ++i) {
      if (!((*ours.value)[i] == (*fresh.value)[i])) {
        why << "; first difference at " << i << ": ours record " << (*ours.value)[i].record << " rebuild record "
            << (*fresh.value)[i].record;
        break;
      }
    }
    return why.str();
  }
  auto our_free = index::ListFreeRecords(idx);
  auto fresh_free = index::ListFreeRecords(copy_idx);
  if (!our_free.ok() || !fresh_free.ok()) return "free record listing failed";
  std::vector<std::uint16_t> a = *our_free.value, b = *fresh_free.value;
  // Unlike leaf entries, free records are compared regardless of order: 7, 3 equals 3, 7.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) return "free records differ: ours " + std::to_string(a.size()) + ", rebuild " + std::to_string(b.size());
  return "";
}

}  // namespace platform::datamanager::testing
