// The operations and statuses of the DataManager on small files.
#include "platform/datamanager/data_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/datamanager/data_manager_testing.h"
#include "platform/datamanager/file_io.h"
#include "platform/datamanager/index_store.h"
#include "platform/datamanager/journal.h"
#include "platform/index/index_check.h"
#include "platform/index/index_format.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using suite_testing::ReadFile;
using suite_testing::TempDir;
using testing::Session;
using suite_testing::WriteFile;

// 20-byte records: client (1-4) and job (5-8) make the unique key, the
// group (9-11) a second key that repeats; the rest is payload.
constexpr int kLength = 20;

ix::XqidxDescription JobEntry(bool upper_case = false) {
  ix::XqidxDescription d;
  d.name = "JOBS";
  d.record_length = kLength;
  d.description = "jobs";
  d.upper_case = upper_case;
  d.keys = {ix::SegmentList{{1, 4}, {5, 4}}, ix::SegmentList{{9, 3}}};
  return d;
}

std::string Rec(const std::string& client, const std::string& job, const std::string& group,
                const std::string& payload = "") {
  std::string r(kLength, ' ');
  r.replace(0, client.size(), client);
  r.replace(4, job.size(), job);
  r.replace(8, group.size(), group);
  r.replace(11, payload.size(), payload);
  return r;
}

class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::CreateFile(dir_.path(), JobEntry()); }
  std::unique_ptr<Session> Open() {
    auto s = std::make_unique<Session>(dir_.path(), "JOBS");
    EXPECT_EQ(s->Op(kOpOpen), kStatusOk);
    return s;
  }
  void Insert(Session& s, const std::string& record) {
    s.Buffer() = record;
    ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
  }
  std::string Consistency() { return testing::CompareWithRebuild(dir_.path(), "JOBS", testing::SpecOf(JobEntry())); }
  // The index writer's new JOBS.IDX, renamed over the old one.
  void Rebuild() {
    ix::RebuildRequest request;
    request.data_file = dir_ / "JOBS.DAT";
    request.index_file = dir_ / "JOBS.IDX";
    request.key_slots = ix::SlotsFromFileSpec(testing::SpecOf(JobEntry()), "JOBS.DAT", "jobs");
    request.work_dir = dir_.path() + "/";
    ix::RebuildIndex(request);
  }
  TempDir dir_;
};

TEST_F(DataManagerTest, CreateGivesAnEmptyFileThatOpensWithItsRecordCount) {
  auto s_owner = Open();
  Session& s = *s_owner;
  EXPECT_EQ(s.call().record_length, kLength);
  EXPECT_GT(s.call().file_number, 0);
  EXPECT_GT(s.call().control2, 0);
  EXPECT_EQ(s.call().record_position, 1);  // one empty record
  EXPECT_EQ(s.Op(kOpFirst), kStatusEndOfFile);
  EXPECT_EQ(s.Op(kOpLast, 1), kStatusEndOfFile);
  EXPECT_EQ(Consistency(), "");
  Insert(s, Rec("AAAA", "0001", "G1"));
  Insert(s, Rec("AAAA", "0002", "G1"));
  auto again_owner = Open();
  Session& again = *again_owner;
  EXPECT_EQ(again.call().record_position, 2);
  EXPECT_EQ(s.Op(kOpClose), kStatusOk);
  EXPECT_EQ(s.call().control2, 0);
}

// A condition's blank is stored in the index as 0 (and so are the unused
// triples' characters): key 1 is made for the record with a zero byte at
// the position, not for the one with a blank there. An index written with
// blanks there still opens.
TEST(DataManagerConditions, ABlankConditionCharacterIsZero) {
  TempDir dir;
  ix::XqidxDescription entry = JobEntry();
  entry.name = "COND";
  entry.conditions[0] = ix::XqidxCondition{1, ' ', 12};
  testing::CreateFile(dir.path(), entry);
  const std::string header = ReadFile(dir / "COND.IDX").substr(0, 48);
  for (int at : {35, 39, 43, 47}) EXPECT_EQ(header[at], '\0') << "byte " << at;
  Session s(dir.path(), "COND");
  ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
  for (const std::string& record :
       {Rec("AAAA", "0001", "G1", "blank"), Rec("BBBB", "0002", "G2", std::string(1, '\0') + "zero")}) {
    s.Buffer() = record;
    ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
  }
  std::vector<std::string> on_key_1;
  for (int status = s.Op(kOpFirst, 1); status == kStatusOk; status = s.Op(kOpNext, 1))
    on_key_1.push_back(s.Buffer().substr(0, 4));
  EXPECT_EQ(on_key_1, std::vector<std::string>{"BBBB"});
  EXPECT_EQ(testing::CompareWithRebuild(dir.path(), "COND", testing::SpecOf(entry)), "");
  s.Op(kOpClose);

  std::string index = ReadFile(dir / "COND.IDX");
  for (int at : {39, 43, 47}) index[at] = ' ';
  WriteFile(dir / "COND.IDX", index);
  Session old(dir.path(), "COND");
  ASSERT_EQ(old.Op(kOpOpen), kStatusOk);
  EXPECT_EQ(old.Op(kOpFirst, 1), kStatusOk);
  EXPECT_EQ(old.Buffer().substr(0, 4), "BBBB");
}

TEST_F(DataManagerTest, DuplicateKeyWritesNothing) {
  auto s_owner = Open();
  Session& s = *s_owner;
  Insert(s, Rec("AAAA", "0001", "G1", "first"));
  const std::string data = ReadFile(dir_ / "JOBS.DAT");
  const std::string index = ReadFile(dir_ / "JOBS.IDX");
  s.Buffer() = Rec("AAAA", "0001", "G2", "second");
  EXPECT_EQ(s.Op(kOpInsert), kStatusDuplicateKey);
  EXPECT_EQ(ReadFile(dir_ / "JOBS.DAT"), data);
  EXPECT_EQ(ReadFile(dir_ / "JOBS.IDX"), index);
  // An update onto another record's key is refused the same way.
  Insert(s, Rec("BBBB", "0001", "G1"));
  s.Buffer() = Rec("AAAA", "0001", "G1");
  EXPECT_EQ(s.Op(kOpUpdate), kStatusDuplicateKey);
  EXPECT_EQ(Consistency(), "");
}

TEST_F(DataManagerTest, DeletedRecordIsZeroedAndReusedBeforeTheFileGrows) {
  auto s_owner = Open();
  Session& s = *s_owner;
  for (const char* job : {"0001", "0002", "0003"}) Insert(s, Rec("AAAA", job, "G1"));
  s.Buffer() = Rec("AAAA", "0002", "");
  ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
  ASSERT_EQ(s.Position(), 2);
  ASSERT_EQ(s.Op(kOpDelete), kStatusOk);
  EXPECT_EQ(ReadFile(dir_ / "JOBS.DAT").substr(kLength, kLength), std::string(kLength, '\0'));
  EXPECT_EQ(Consistency(), "");
  Insert(s, Rec("CCCC", "0009", "G2"));
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(ReadFile(dir_ / "JOBS.DAT").size(), 3u * kLength);
  Insert(s, Rec("CCCC", "0010", "G2"));
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(Consistency(), "");
}

TEST_F(DataManagerTest, NextAndPreviousAfterDeleteGiveTheNeighbours) {
  auto s_owner = Open();
  Session& s = *s_owner;
  for (const char* job : {"0001", "0002", "0003"}) Insert(s, Rec("AAAA", job, "G1"));
  for (int op : {kOpNext, kOpPrevious}) {
    s.Buffer() = Rec("AAAA", "0002", "");
    ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
    ASSERT_EQ(s.Op(kOpDelete), kStatusOk);
    ASSERT_EQ(s.Op(op), kStatusOk);
    EXPECT_EQ(s.Buffer().substr(4, 4), op == kOpNext ? "0003" : "0001");
    Insert(s, Rec("AAAA", "0002", "G1"));
  }
  // The same on the repeating key: the entries of equal groups run in
  // record order.
  s.Buffer() = Rec("AAAA", "0002", "");
  ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
  ASSERT_EQ(s.Op(kOpNext, 1), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(4, 4), "0003");
}

TEST_F(DataManagerTest, ReadsStayWithinTheirKey) {
  auto s_owner = Open();
  Session& s = *s_owner;
  Insert(s, Rec("AAAA", "0001", "ZZZ"));
  Insert(s, Rec("BBBB", "0001", "AAA"));
  ASSERT_EQ(s.Op(kOpLast, 0), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(0, 4), "BBBB");
  EXPECT_EQ(s.Op(kOpNext, 0), kStatusEndOfFile);
  ASSERT_EQ(s.Op(kOpFirst, 1), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(8, 3), "AAA");
  EXPECT_EQ(s.Op(kOpPrevious, 1), kStatusEndOfFile);
  ASSERT_EQ(s.Op(kOpNext, 1), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(8, 3), "ZZZ");
  EXPECT_EQ(s.Op(kOpNext, 1), kStatusEndOfFile);
  s.Buffer() = Rec("ZZZZ", "", "");
  EXPECT_EQ(s.Op(kOpGetGreaterOrEqual, 0), kStatusEndOfFile);
  EXPECT_EQ(s.Op(kOpGetEqual, 2), kStatusBadKeyNumber);
  s.Buffer() = Rec("AAAA", "0002", "");
  EXPECT_EQ(s.Op(kOpGetEqual, 0), kStatusNotFound);
  EXPECT_EQ(s.call().error_number, 0);
}

TEST_F(DataManagerTest, ChangedRecordIsReportedUnderTheLock) {
  auto a_owner = Open();
  Session& a = *a_owner;
  Insert(a, Rec("AAAA", "0001", "G1", "v1"));
  auto b_owner = Open();
  Session& b = *b_owner;
  for (Session* s : {&a, &b}) {
    s->Buffer() = Rec("AAAA", "0001", "");
    ASSERT_EQ(s->Op(kOpGetEqual), kStatusOk);
  }
  // The same content written again by the other side is no change.
  ASSERT_EQ(b.Op(kOpUpdate), kStatusOk);
  a.Buffer() = Rec("AAAA", "0001", "G1", "a1");
  ASSERT_EQ(a.Op(kOpUpdate), kStatusOk);
  // Now b holds the old image: its update and its delete are refused.
  b.Buffer() = Rec("AAAA", "0001", "G1", "b1");
  EXPECT_EQ(b.Op(kOpUpdate), kStatusChanged);
  EXPECT_EQ(b.Op(kOpDelete), kStatusChanged);
  EXPECT_EQ(ReadFile(dir_ / "JOBS.DAT").substr(0, kLength), Rec("AAAA", "0001", "G1", "a1"));
  // Read again by position, then the write goes through.
  b.call().record_position = 1;
  ASSERT_EQ(b.Op(kOpGetByPosition), kStatusOk);
  EXPECT_EQ(b.Buffer(), Rec("AAAA", "0001", "G1", "a1"));
  b.Buffer() = Rec("AAAA", "0001", "G1", "b2");
  EXPECT_EQ(b.Op(kOpUpdate), kStatusOk);
  // A record deleted by the other side is a change too.
  ASSERT_EQ(b.Op(kOpDelete), kStatusOk);
  EXPECT_EQ(a.Op(kOpUpdate), kStatusChanged);
  a.call().record_position = 1;
  EXPECT_EQ(a.Op(kOpGetByPosition), kStatusNotFound);
  EXPECT_EQ(Consistency(), "");
}

TEST_F(DataManagerTest, WritesNeedACurrentRecordAndANonEmptyBuffer) {
  auto s_owner = Open();
  Session& s = *s_owner;
  EXPECT_EQ(s.Op(kOpUpdate), kStatusNoCurrentRecord);
  EXPECT_EQ(s.Op(kOpDelete), kStatusNoCurrentRecord);
  EXPECT_EQ(s.Op(kOpGetPosition), kStatusNoCurrentRecord);
  s.Buffer() = std::string(kLength, '\0');
  EXPECT_EQ(s.Op(kOpInsert), kStatusEmptyRecord);
  s.Buffer() = "short";
  s.Op(kOpInsert);
  EXPECT_EQ(s.call().error_number, kErrorRecordLength);
}

TEST_F(DataManagerTest, SavedPositionReadsTheRecordAndContinuesFromIt) {
  auto s_owner = Open();
  Session& s = *s_owner;
  for (const char* job : {"0001", "0002", "0003"}) Insert(s, Rec("AAAA", job, "G1"));
  s.Buffer() = Rec("AAAA", "0002", "");
  ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
  ASSERT_EQ(s.Op(kOpGetPosition), kStatusOk);
  const std::int32_t saved = s.call().record_position;
  EXPECT_EQ(s.call().key_buffer, "AAAA0002");  // the key text without the key-number prefix
  ASSERT_EQ(s.Op(kOpLast), kStatusOk);
  s.call().record_position = saved;
  ASSERT_EQ(s.Op(kOpGetByPosition), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(4, 4), "0002");
  ASSERT_EQ(s.Op(kOpNext), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(4, 4), "0003");
  for (std::int32_t bad : {0, -1, 99}) {
    s.call().record_position = bad;
    EXPECT_EQ(s.Op(kOpGetByPosition), kStatusNotFound) << bad;
  }
}

TEST(DataManagerSearchKey, PositionsBeforeThePrefixAndReturnsItUpperCased) {
  TempDir dir;
  testing::CreateFile(dir.path(), JobEntry(/*upper_case=*/true));
  Session s(dir.path(), "JOBS");
  ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
  for (const char* client : {"abaa", "abcd", "abzz", "acaa"}) {
    s.Buffer() = Rec(client, "0001", "g1");
    ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
  }
  s.call().search_key = "abc  ";
  ASSERT_EQ(s.Op(kOpPositionBySearchKey, 0), kStatusOk);
  EXPECT_EQ(s.call().search_key, "ABC");
  ASSERT_EQ(s.Op(kOpNext), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(0, 4), "abcd");  // the record as stored
  ASSERT_EQ(s.Op(kOpReturnKey), kStatusOk);
  EXPECT_EQ(s.call().key_buffer.substr(0, 8), "ABCD0001");
  // The key of the buffer as it now stands, before any write.
  s.Buffer().replace(0, 4, "xyzw");
  ASSERT_EQ(s.Op(kOpReturnKey), kStatusOk);
  EXPECT_EQ(s.call().key_buffer.substr(0, 8), "XYZW0001");
  // Backwards from the searched place; an empty search key is the start.
  s.call().search_key = "abc";
  ASSERT_EQ(s.Op(kOpPositionBySearchKey, 0), kStatusOk);
  ASSERT_EQ(s.Op(kOpPrevious), kStatusOk);
  EXPECT_EQ(s.Buffer().substr(0, 4), "abaa");
  s.call().search_key = "";
  ASSERT_EQ(s.Op(kOpPositionBySearchKey, 1), kStatusOk);
  EXPECT_EQ(s.call().search_key, "");
  EXPECT_EQ(s.Op(kOpPrevious, 1), kStatusEndOfFile);
  ASSERT_EQ(s.Op(kOpNext, 1), kStatusOk);
  // Upper-cased keys also make the unique key case-blind.
  s.Buffer() = Rec("ABCD", "0001", "g1");
  EXPECT_EQ(s.Op(kOpInsert), kStatusDuplicateKey);
}

TEST_F(DataManagerTest, OtherOperations) {
  auto s_owner = Open();
  Session& s = *s_owner;
  EXPECT_NE(s.Op(kOpUnused15), kStatusOk);
  EXPECT_NE(s.Op(kOpAttach), kStatusOk);
  EXPECT_EQ(s.Op(kOpApplyPreFile), kStatusOk);
  EXPECT_EQ(s.Op(kOpReset), kStatusOk);
  EXPECT_EQ(s.Op(kOpFirst), kStatusNotOpen);
  Session other(dir_.path(), "../JOBS");
  EXPECT_EQ(other.Op(kOpOpen), kStatusFileNotFound);
  Session missing(dir_.path(), "NOFILE");
  EXPECT_EQ(missing.Op(kOpOpen), kStatusFileNotFound);
  EXPECT_EQ(missing.Op(kOpCreate), kStatusNoDictionaryEntry);
  // The open of a name that ends in ".DAT" opens the same file.
  Session dotted(dir_.path(), "JOBS.DAT");
  EXPECT_EQ(dotted.Op(kOpOpen), kStatusOk);
}

TEST_F(DataManagerTest, HeldFileMakesOthersWaitThenAnswerHeld) {
  auto a_owner = Open();
  Session& a = *a_owner;
  Insert(a, Rec("AAAA", "0001", "G1"));
  Session b(dir_.path(), "JOBS", false, /*hold_wait_ms=*/100);
  ASSERT_EQ(b.Op(kOpOpen), kStatusOk);
  a.call().file_name = std::string(1, '\4') + "JOBS";
  ASSERT_EQ(a.Op(kOpLockName), kStatusOk);
  a.call().file_name = "JOBS";
  EXPECT_EQ(a.Op(kOpFirst), kStatusOk);  // the holder works on
  EXPECT_EQ(b.Op(kOpFirst), kStatusFileHeld);
  Session c(dir_.path(), "JOBS", false, 100);
  c.call().file_name = std::string(1, '\4') + "JOBS";
  EXPECT_EQ(c.Op(kOpLockName), kStatusFileHeld);
  ASSERT_EQ(a.Op(kOpUnlockName), kStatusOk);
  EXPECT_EQ(b.Op(kOpFirst), kStatusOk);
  // Close and reset let a hold go as well.
  a.call().file_name = std::string(1, '\4') + "JOBS";
  ASSERT_EQ(a.Op(kOpLockName), kStatusOk);
  EXPECT_EQ(b.Op(kOpFirst), kStatusFileHeld);
  a.call().file_name = "JOBS";
  ASSERT_EQ(a.Op(kOpClose), kStatusOk);
  EXPECT_EQ(b.Op(kOpFirst), kStatusOk);
  ASSERT_EQ(a.Op(kOpOpen), kStatusOk);
  a.call().file_name = std::string(1, '\4') + "JOBS";
  ASSERT_EQ(a.Op(kOpLockName), kStatusOk);
  EXPECT_EQ(b.Op(kOpFirst), kStatusFileHeld);
  a.Op(kOpReset);
  EXPECT_EQ(b.Op(kOpFirst), kStatusOk);
}

TEST_F(DataManagerTest, IndexFromTheWriterIsReadAsItIsAndKeptUp) {
  {
    auto s_owner = Open();
  Session& s = *s_owner;
    for (int i = 0; i < 300; ++i) Insert(s, Rec("C" + std::to_string(i % 7), std::to_string(1000 + i), "G" + std::to_string(i % 3)));
    s.Buffer() = Rec("C3", "1003", "");
    ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
    ASSERT_EQ(s.Op(kOpDelete), kStatusOk);
  }
  Rebuild();
  auto s_owner = Open();
  Session& s = *s_owner;
  int count = 0;
  std::string previous;
  for (int status = s.Op(kOpFirst, 1); status == kStatusOk; status = s.Op(kOpNext, 1)) {
    const std::string key = s.Buffer().substr(8, 3);
    EXPECT_LE(previous, key);
    previous = key;
    ++count;
  }
  EXPECT_EQ(count, 299);
  Insert(s, Rec("C3", "1003", "G9"));  // takes the freed record
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(Consistency(), "");
}

TEST_F(DataManagerTest, IndexRebuiltUnderAnOpenFileIsFollowed) {
  auto s_owner = Open();
  Session& s = *s_owner;
  for (int i = 0; i < 40; ++i) Insert(s, Rec("C" + std::to_string(i), "0001", "G1"));
  Rebuild();  // a new index file under the old name
  // A write goes to the new index, not to the old file still open.
  Insert(s, Rec("D1", "0001", "G2"));
  s.Buffer() = Rec("C7", "0001", "");
  ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
  ASSERT_EQ(s.Op(kOpDelete), kStatusOk);
  EXPECT_EQ(Consistency(), "");
  Session fresh(dir_.path(), "JOBS");
  ASSERT_EQ(fresh.Op(kOpOpen), kStatusOk);
  fresh.Buffer() = Rec("D1", "0001", "");
  EXPECT_EQ(fresh.Op(kOpGetEqual), kStatusOk);
}

// Damaged index files are an open failure with a status, never a crash or
// a fatal error.
TEST_F(DataManagerTest, DamagedIndexIsAnOpenFailure) {
  {
    auto s_owner = Open();
  Session& s = *s_owner;
    for (int i = 0; i < 200; ++i) Insert(s, Rec("C" + std::to_string(i), "0001", "G1"));
  }
  const std::string good_index = ReadFile(dir_ / "JOBS.IDX");
  const std::string good_data = ReadFile(dir_ / "JOBS.DAT");
  struct Damage {
    const char* what;
    std::string index;
    std::string data;
  };
  std::vector<Damage> cases;
  cases.push_back({"truncated", good_index.substr(0, 300), good_data});
  cases.push_back({"header only", good_index.substr(0, 256), good_data});
  cases.push_back({"empty", "", good_data});
  std::string bad = good_index;
  bad[0] = 'X';
  cases.push_back({"header kind", bad, good_data});
  bad = good_index;
  bad[49 + 2] = 21;  // record length in the key description
  cases.push_back({"record length", bad, good_data});
  bad = good_index;
  bad[1] = static_cast<char>(0xFF);
  bad[2] = static_cast<char>(0x7F);
  cases.push_back({"root out of range", bad, good_data});
  for (std::size_t block = 2; block * 256 < good_index.size(); block += 3) {
    bad = good_index;
    for (int i = 0; i < 256; ++i) bad[(block - 1) * 256 + i] = static_cast<char>((i * 37 + block) & 0xFF);
    cases.push_back({"garbage block", bad, good_data});
  }
  cases.push_back({"data longer", good_index, good_data + "xx"});
  cases.push_back({"data one record short", good_index, good_data.substr(0, good_data.size() - kLength)});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    WriteFile(dir_ / "JOBS.IDX", d.index);
    WriteFile(dir_ / "JOBS.DAT", d.data);
    Session s(dir_.path(), "JOBS");
    const int status = s.Op(kOpOpen);
    EXPECT_NE(status, kStatusOk);
    EXPECT_EQ(s.call().error_number, 0);
  }
  WriteFile(dir_ / "JOBS.IDX", good_index);
  WriteFile(dir_ / "JOBS.DAT", good_data);
  Session s(dir_.path(), "JOBS");
  EXPECT_EQ(s.Op(kOpOpen), kStatusOk);
}

// Levels of the index a rebuild writes over `entries` leaf entries at B
// entries a block: the leaf level and at least one upper level.
int RebuildDepth(int entries, int per_block) {
  int blocks = (entries + per_block - 1) / per_block;
  int depth = 1;
  do {
    blocks = (blocks + per_block - 1) / per_block;
    ++depth;
  } while (blocks > 1);
  return depth;
}

// Keys so wide that a block holds two or three entries (B = INT(253 /
// (W + 2))): long runs of ascending and of descending keys, as new job
// numbers come, leave a tree about as deep as a rebuild's, and the file
// opens again.
TEST(DataManagerWideKeys, RunsOfInsertsKeepTheTreeShallow) {
  for (int width : {124, 100, 83, 82, 61}) {
    SCOPED_TRACE("key width " + std::to_string(width));
    TempDir dir;
    ix::XqidxDescription entry;
    entry.name = "WIDE";
    entry.record_length = width + 6;
    entry.description = "wide keys";
    entry.keys = {ix::SegmentList{{1, width}}};
    testing::CreateFile(dir.path(), entry);
    Session s(dir.path(), "WIDE");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    auto record = [&](int n) {
      std::string r(static_cast<std::size_t>(width + 6), ' ');
      const std::string code = "K" + std::to_string(100000 + n);
      r.replace(0, code.size(), code);
      r.replace(static_cast<std::size_t>(width), 6, std::to_string(100000 + n));
      return r;
    };
    const int kRun = 300;
    for (int i = 0; i < 2 * kRun; ++i) {
      // Ascending from the middle, then descending from below it.
      s.Buffer() = record(i < kRun ? 50000 + i : 50000 - (i - kRun) - 1);
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk) << "insert " << i;
      ASSERT_EQ(s.call().error_number, 0) << "insert " << i;
    }
    Session again(dir.path(), "WIDE");
    ASSERT_EQ(again.Op(kOpOpen), kStatusOk);
    EXPECT_EQ(again.call().record_position, 2 * kRun);  // the first took the empty record
    EXPECT_EQ(testing::CompareWithRebuild(dir.path(), "WIDE", testing::SpecOf(entry)), "");
    const int per_block = 253 / (width + 2);
    EXPECT_LE(ix::CheckIndexFile(dir / "WIDE.IDX").depth, 2 * RebuildDepth(2 * kRun + 1, per_block));
  }
}

// The record numbers of leaf entries: within the data file, and 0 only in
// an end entry. Whatever the index checker refuses, open refuses too.
TEST_F(DataManagerTest, LeafEntriesNamingNoRecordAreAnOpenFailure) {
  {
    auto s_owner = Open();
    Session& s = *s_owner;
    for (int i = 0; i < 150; ++i) Insert(s, Rec("C" + std::to_string(100 + i), "0001", "G" + std::to_string(i % 4)));
  }
  const std::string good = ReadFile(dir_ / "JOBS.IDX");
  const int width = testing::SpecOf(JobEntry()).key_width;
  // Where the record number of each leaf entry lies in the file.
  std::vector<std::size_t> fields;
  for (std::size_t at = kBlockSize; at < good.size(); at += kBlockSize) {
    const auto block = ix::DecodeTreeBlock(std::string_view(good).substr(at, kBlockSize), width);
    if (!block.ok() || !block.value->IsLeaf()) continue;
    for (std::size_t i = 0; i < block.value->entries.size(); ++i) fields.push_back(at + 3 + i * (width + 2) + width);
  }
  ASSERT_GT(fields.size(), 150u);
  auto with_record = [&](std::size_t field, std::uint16_t record) {
    std::string bad = good;
    bad[field] = static_cast<char>(record & 0xFF);
    bad[field + 1] = static_cast<char>(record >> 8);
    return bad;
  };
  auto opens = [&](const std::string& index) {
    WriteFile(dir_ / "JOBS.IDX", index);
    Session s(dir_.path(), "JOBS");
    const int status = s.Op(kOpOpen);
    EXPECT_EQ(s.call().error_number, 0);
    return status;
  };
  // Entry 10 belongs to key 0 (unique keys: its number does not decide
  // its place): past the data file, or 0 outside an end entry.
  for (std::uint16_t record : {151, 152, 0xFFFF, 0}) {
    SCOPED_TRACE(record);
    const std::string bad = with_record(fields[10], record);
    ASSERT_FALSE(ix::CheckIndexImage(bad).ok);
    EXPECT_EQ(opens(bad), kStatusBadIndex);
  }
  std::mt19937 rng(11);
  for (int trial = 0; trial < 200; ++trial) {
    const std::string bad = with_record(fields[rng() % fields.size()], static_cast<std::uint16_t>(rng() % 160));
    const ix::IndexCheckResult check = ix::CheckIndexImage(bad);
    if (!check.ok) {
      EXPECT_EQ(opens(bad), kStatusBadIndex) << check.error;
    }
  }
  EXPECT_EQ(opens(good), kStatusOk);
}

TEST_F(DataManagerTest, RandomlyFlippedIndexBytesNeverCrash) {
  {
    auto s_owner = Open();
    Session& s = *s_owner;
    for (int i = 0; i < 120; ++i) Insert(s, Rec("C" + std::to_string(i), std::to_string(i % 4), "G" + std::to_string(i % 5)));
    for (int i = 0; i < 120; i += 7) {
      s.Buffer() = Rec("C" + std::to_string(i), std::to_string(i % 4), "");
      ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
      ASSERT_EQ(s.Op(kOpDelete), kStatusOk);
    }
  }
  const std::string good = ReadFile(dir_ / "JOBS.IDX");
  std::mt19937 rng(7);
  int opened = 0;
  for (int trial = 0; trial < 300; ++trial) {
    std::string bad = good;
    for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips)
      bad[rng() % bad.size()] = static_cast<char>(rng() & 0xFF);
    WriteFile(dir_ / "JOBS.IDX", bad);
    Session s(dir_.path(), "JOBS");
    if (s.Op(kOpOpen) != kStatusOk) continue;
    ++opened;
    const ix::IndexCheckResult check = ix::CheckIndexImage(bad);
    EXPECT_TRUE(check.ok) << "opened an index the checker refuses: " << check.error;
    // Whatever the damage let through, reads answer with a status or a
    // fatal error number.
    for (int key = 0; key < 2; ++key) {
      int guard = 0;
      for (int status = s.Op(kOpFirst, key); status == kStatusOk && guard < 500; status = s.Op(kOpNext, key)) ++guard;
      s.Op(kOpLast, key);
      s.Op(kOpPrevious, key);
    }
    s.Buffer() = Rec("C50", "2", "G0");
    s.Op(kOpGetEqual);
  }
  EXPECT_GT(opened, 0);
  WriteFile(dir_ / "JOBS.IDX", good);
}

// The change counter in the index header, as the file holds it.
std::uint64_t CounterInFile(const std::string& index_path) {
  const std::string header = ReadFile(index_path).substr(0, kBlockSize);
  return LoadU64(reinterpret_cast<const unsigned char*>(header.data()) + kHeaderChangeCounter);
}

void PutCounterInFile(const std::string& index_path, std::uint64_t counter) {
  unsigned char bytes[8];
  StoreU64(bytes, counter);
  Fd fd = OpenReadWrite(index_path);
  ASSERT_TRUE(fd.valid());
  WriteAt(fd.get(), bytes, sizeof bytes, kHeaderChangeCounter);
}

// Whatever the counter stands at (left odd by a writer that died while it
// wrote, or about to carry into its higher bytes), the next write takes it
// to an even value above it and a reader of another DataManager, whose
// cache was proved before, sees that write at once.
TEST_F(DataManagerTest, EveryWriteMovesTheCounterToAFreshEvenValue) {
  const std::uint64_t starts[] = {0x1FE, 0x1FF, 0xFFFFFFFF, 0x00FFFFFFFFFFFFFE};
  auto writer_owner = Open();
  Session& writer = *writer_owner;
  Insert(writer, Rec("AAAA", "0001", "G1", "v0"));
  auto reader_owner = Open();
  Session& reader = *reader_owner;
  int version = 0;
  for (const std::uint64_t start : starts) {
    SCOPED_TRACE(start);
    PutCounterInFile(dir_ / "JOBS.IDX", start);
    reader.Buffer() = Rec("AAAA", "0001", "");
    ASSERT_EQ(reader.Op(kOpGetEqual), kStatusOk);  // proved under the lock after the change
    writer.Buffer() = Rec("AAAA", "0001", "");
    ASSERT_EQ(writer.Op(kOpGetEqual), kStatusOk);
    const std::string payload = "v" + std::to_string(++version);
    writer.Buffer() = Rec("AAAA", "0001", "G1", payload);
    ASSERT_EQ(writer.Op(kOpUpdate), kStatusOk);
    const std::uint64_t after = CounterInFile(dir_ / "JOBS.IDX");
    EXPECT_GT(after, start);
    EXPECT_EQ(after % 2, 0u);
    reader.Buffer() = Rec("AAAA", "0001", "");
    ASSERT_EQ(reader.Op(kOpGetEqual), kStatusOk);
    EXPECT_EQ(reader.Buffer(), Rec("AAAA", "0001", "G1", payload));
  }
  EXPECT_EQ(Consistency(), "");
}

// A write of another process tells this one's caches what it changed: the
// blocks and records it did not change are not read again. Here the files
// under them are garbled behind the DataManager's back after the write (the
// header left as it is): the reader still answers from what it held, and
// takes the changed record as written.
TEST_F(DataManagerTest, AnotherProcessesWriteChangesOnlyWhatItWroteInTheCache) {
  auto writer_owner = Open();
  Session& writer = *writer_owner;
  for (int i = 0; i < 60; ++i) Insert(writer, Rec("C" + std::to_string(100 + i), "0001", "G1", "old"));
  auto reader_owner = Open();
  Session& reader = *reader_owner;
  auto get = [&](const std::string& client) {
    reader.Buffer() = Rec(client, "0001", "");
    EXPECT_EQ(reader.Op(kOpGetEqual), kStatusOk) << client;
    EXPECT_EQ(reader.call().error_number, 0) << client;
    return reader.Buffer();
  };
  get("C110");
  get("C150");
  writer.Buffer() = Rec("C150", "0001", "");
  ASSERT_EQ(writer.Op(kOpGetEqual), kStatusOk);
  writer.Buffer() = Rec("C150", "0001", "G1", "new");
  ASSERT_EQ(writer.Op(kOpUpdate), kStatusOk);
  const std::string data = ReadFile(dir_ / "JOBS.DAT");
  const std::string index = ReadFile(dir_ / "JOBS.IDX");
  std::string garbled_data = data, garbled_index = index;
  for (std::size_t at = 0; at < data.size(); ++at) {
    if (at % kLength >= 11) garbled_data[at] = 'x';  // every payload
  }
  for (std::size_t at = kBlockSize; at < index.size(); ++at) garbled_index[at] = static_cast<char>(at * 7);
  WriteFile(dir_ / "JOBS.DAT", garbled_data);
  WriteFile(dir_ / "JOBS.IDX", garbled_index);
  EXPECT_EQ(get("C110"), Rec("C110", "0001", "G1", "old"));
  EXPECT_EQ(get("C150"), Rec("C150", "0001", "G1", "new"));
  WriteFile(dir_ / "JOBS.DAT", data);
  WriteFile(dir_ / "JOBS.IDX", index);
}

// When the journal no longer holds the writes since the reader's caches
// were proved (it started again twice), the reader reads the files again.
TEST_F(DataManagerTest, ReaderReadsTheFilesAgainWhenTheJournalLostTheWritesSince) {
  DataManager::Options short_journal;
  short_journal.data_dir = dir_.path();
  short_journal.sync = false;
  short_journal.journal_bytes = 1;  // every write starts the journal again
  Session writer(short_journal, "JOBS");
  ASSERT_EQ(writer.Op(kOpOpen), kStatusOk);
  for (int i = 0; i < 20; ++i) Insert(writer, Rec("C" + std::to_string(100 + i), "0001", "G1", "v0"));
  auto reader_owner = Open();
  Session& reader = *reader_owner;
  reader.Buffer() = Rec("C105", "0001", "");
  ASSERT_EQ(reader.Op(kOpGetEqual), kStatusOk);
  for (const char* payload : {"v1", "v2"}) {
    writer.Buffer() = Rec("C105", "0001", "");
    ASSERT_EQ(writer.Op(kOpGetEqual), kStatusOk);
    writer.Buffer() = Rec("C105", "0001", "G1", payload);
    ASSERT_EQ(writer.Op(kOpUpdate), kStatusOk);
  }
  reader.Buffer() = Rec("C105", "0001", "");
  ASSERT_EQ(reader.Op(kOpGetEqual), kStatusOk);
  EXPECT_EQ(reader.Buffer(), Rec("C105", "0001", "G1", "v2"));
  EXPECT_EQ(Consistency(), "");
}

// A journal names the pair it was written for. After the index is rebuilt
// and renamed over the old one, a journal left from before (here made to
// look as if the host had booted since, which asks for it to be replayed)
// is not put into the new index.
TEST_F(DataManagerTest, JournalOfReplacedFilesIsNeverReplayed) {
  {
    auto s_owner = Open();
    for (int i = 0; i < 40; ++i) Insert(*s_owner, Rec("C" + std::to_string(i), "0001", "G" + std::to_string(i % 3)));
  }
  // A journal that holds a few of the blocks only.
  auto s_owner = Open();
  Session& s = *s_owner;
  for (int i = 0; i < 40; i += 13) {
    s.Buffer() = Rec("C" + std::to_string(i), "0001", "");
    ASSERT_EQ(s.Op(kOpGetEqual), kStatusOk);
    s.Buffer() = Rec("C" + std::to_string(i), "0001", "G7");
    ASSERT_EQ(s.Op(kOpUpdate), kStatusOk);
  }
  Rebuild();
  ASSERT_GT(ReadFile(dir_ / "JOBS.JNL").size(), kJournalHeaderSize);
  testing::PretendARebootSince(dir_ / "JOBS.JNL");
  Session fresh(dir_.path(), "JOBS");
  ASSERT_EQ(fresh.Op(kOpOpen), kStatusOk);
  int count = 0;
  for (int status = fresh.Op(kOpFirst); status == kStatusOk; status = fresh.Op(kOpNext)) ++count;
  EXPECT_EQ(count, 40);
  EXPECT_EQ(Consistency(), "");
}

// Another program copies the index of another file over this one in place
// (same file, new bytes): the next read meets a layout that is not the
// file's and stops with the damaged-index error; its own index copied back
// makes the reads good again.
TEST_F(DataManagerTest, IndexOfAnotherLayoutCopiedInPlaceIsAFatalError) {
  auto s_owner = Open();
  Session& s = *s_owner;
  for (int i = 0; i < 30; ++i) Insert(s, Rec("C" + std::to_string(i), "0001", "G1"));
  ix::XqidxDescription other = JobEntry();
  other.name = "OTHER";  // the same keys over longer records
  other.record_length = 2 * kLength;
  testing::CreateFile(dir_.path(), other);
  const std::string own = ReadFile(dir_ / "JOBS.IDX");
  WriteFile(dir_ / "JOBS.IDX", ReadFile(dir_ / "OTHER.IDX"));
  s.Buffer() = Rec("C7", "0001", "");
  s.Op(kOpGetEqual);
  EXPECT_EQ(s.call().error_number, kErrorIndexCorrupt);
  WriteFile(dir_ / "JOBS.IDX", own);
  s.Buffer() = Rec("C7", "0001", "");
  EXPECT_EQ(s.Op(kOpGetEqual), kStatusOk);
  EXPECT_EQ(s.call().error_number, 0);
}

TEST_F(DataManagerTest, DamageMetAfterOpenIsAFatalError) {
  auto s_owner = Open();
  Session& s = *s_owner;
  for (int i = 0; i < 50; ++i) Insert(s, Rec("C" + std::to_string(i), "0001", "G1"));
  std::string index = ReadFile(dir_ / "JOBS.IDX");
  // Every tree block garbled, and the change counter moved (to another even
  // value) so that no cached block is trusted.
  for (std::size_t at = 256; at < index.size(); ++at) index[at] = static_cast<char>(at * 31);
  index[kHeaderChangeCounter] = static_cast<char>(index[kHeaderChangeCounter] + 2);
  WriteFile(dir_ / "JOBS.IDX", index);
  // A write always proves the header under the lock and meets the damage.
  s.Buffer() = Rec("C99", "0001", "G1");
  s.Op(kOpInsert);
  EXPECT_EQ(s.call().error_number, kErrorIndexCorrupt);
  s.Buffer() = Rec("C1", "0001", "");
  s.Op(kOpGetEqual);
  EXPECT_EQ(s.call().error_number, kErrorIndexCorrupt);
  s.Op(kOpNext);
  EXPECT_EQ(s.call().error_number, kErrorIndexCorrupt);
  // A fresh process meets it at open.
  Session other(dir_.path(), "JOBS");
  EXPECT_EQ(other.Op(kOpOpen), kStatusBadIndex);
}

}  // namespace
}  // namespace platform::datamanager
