/*
 * Runs the reader over small key and data files written into a temporary directory. Each test
 * writes the files it needs, opens the reader through Op, and compares the records that come back
 * with DataRecord, so a wrong step shows as a wrong record number. Other tests cover missing
 * files, refused names, the release of descriptors and file numbers, and the client list's route.
 * The fixture shares one frame and one reader, so the position carries over from one call to the
 * next within a test.
 */
#include "lists/sorted_key_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/records/client_record.h"
#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace lists {
namespace {

namespace fs = std::filesystem;
using suite_testing::TempDir;
using suite_testing::WriteFile;

constexpr int kKeyLength = 3;
// Six bytes hold R and the largest number a field can carry, R65535.
constexpr int kRecordLength = 6;

// A key-file entry: the record number field (low byte first) and a key.
std::string Entry(unsigned field, const std::string& key = "KEY") {
  // Entry(40000) is 0x9C40, so the bytes are 0x40, 0x9C and then the key.
  return std::string{static_cast<char>(field & 0xFF), static_cast<char>(field >> 8)} + key;
}
// A record number of 0 marks an end record, whatever key follows it.
const std::string kEnd = Entry(0);

// Data record n of the test's data file: "R" and its number.
std::string DataRecord(int n) {
  std::string r = "R" + std::to_string(n);
  r.resize(kRecordLength, ' ');
  return r;
}

// SetUp names the files but writes none, so a test that skips WriteKeys or WriteData runs with
// that file missing.
class SortedKeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f_.chain.DataPath = dir_.path() + "/";
    f_.chain.SortOutputFile = "SORTKEY.DEM";
    f_.chain.SortDataFile = "F.DAT";
    f_.chain.SortRecordLength = kRecordLength;
    f_.chain.SortKeyLengths[0] = kKeyLength;
  }

  // Entries are joined without a length check, which lets a test put a partial record at the end.
  void WriteKeys(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const auto& e : entries) bytes += e;
    WriteFile(dir_ / "SORTKEY.DEM", bytes);
  }
  void WriteData(int records) {
    std::string bytes;
    for (int n = 1; n <= records; ++n) bytes += DataRecord(n);
    WriteFile(dir_ / "F.DAT", bytes);
  }

  int Op(int op) {
    f_.data.op = op;
    SortKeyFileOp(f_, r_);
    return f_.data.status;
  }
  // Performs op and gives its status with the record read ("" on status 1).
  std::string Read(int op) {
    const int status = Op(op);
    return status == 0 ? r_.record : "status " + std::to_string(status);
  }

  // Members are destroyed in reverse order, so the reader goes before the directory that holds its
  // files.
  TempDir dir_;
  frame::Frame f_;
  SortedKeyReader r_;
};

TEST_F(SortedKeyReaderTest, StepsThroughTheDataRecordsInTheKeyFilesOrder) {
  WriteData(5);
  WriteKeys({Entry(4), Entry(2), Entry(5), kEnd});
  EXPECT_EQ(Op(platform::kOpOpen), 0);
  EXPECT_EQ(Read(platform::kOpPrevious), "status 1");  // nothing before the first
  EXPECT_EQ(Read(platform::kOpFirst), DataRecord(4));
  EXPECT_EQ(Read(platform::kOpNext), DataRecord(2));
  EXPECT_EQ(Read(platform::kOpNext), DataRecord(5));
  EXPECT_EQ(Read(platform::kOpNext), "status 1");
  EXPECT_EQ(Read(platform::kOpNext), "status 1");  // stays at the end
  // The failed steps left the position on entry 3, so previous reads entry 2 and not entry 3
  // again.
  EXPECT_EQ(Read(platform::kOpPrevious), DataRecord(2));  // the one before the last read
  EXPECT_EQ(Read(platform::kOpPrevious), DataRecord(4));
  EXPECT_EQ(Read(platform::kOpPrevious), "status 1");
  EXPECT_EQ(Read(platform::kOpLast), DataRecord(5));
  // A code the reader does not offer moves nothing.
  EXPECT_EQ(Op(platform::kOpGetEqual), 99);
  // Last had moved to entry 3 and the refused code left it there, so this reads entry 2.
  EXPECT_EQ(Read(platform::kOpPrevious), DataRecord(2));
}

TEST_F(SortedKeyReaderTest, LastStepsBackOverEndRecordsAtTheEnd) {
  WriteData(3);
  // The last entry has four bytes of five. Last starts at position 5, passes the partial record
  // and the two end records, and stops at position 2, which names data record 1.
  WriteKeys({Entry(3), Entry(1), kEnd, kEnd, Entry(0, "ZZ")});  // and a partial record
  Op(platform::kOpOpen);
  EXPECT_EQ(Read(platform::kOpLast), DataRecord(1));
  EXPECT_EQ(Read(platform::kOpPrevious), DataRecord(3));
}

TEST_F(SortedKeyReaderTest, AnEmptyOrMissingKeyFileHasNoEntry) {
  WriteData(3);
  // The first pass has a key file with a lone end record, the second none at all; both must answer
  // alike.
  for (const bool missing : {false, true}) {
    if (missing) {
      fs::remove(dir_ / "SORTKEY.DEM");
    } else {
      WriteKeys({kEnd});
    }
    EXPECT_EQ(Op(platform::kOpOpen), 0) << missing;
    EXPECT_EQ(Op(platform::kOpFirst), 1) << missing;
    // With the lone end record the search stops at position 1 instead of stepping to 0.
    EXPECT_EQ(Op(platform::kOpLast), 1) << missing;
    EXPECT_EQ(Op(platform::kOpNext), 1) << missing;
    EXPECT_EQ(Op(platform::kOpPrevious), 1) << missing;
    Op(platform::kOpClose);
  }
  EXPECT_FALSE(fs::exists(dir_ / "SORTKEY.DEM"));  // reading makes no file
}

TEST_F(SortedKeyReaderTest, RecordNumberFieldsAreUnsignedUpTo65535) {
  WriteData(65535);
  // Read as signed 16-bit numbers, 40000 would become -25536 and 0xFFFF -1; 32767 is the largest
  // value that is the same either way.
  WriteKeys({Entry(40000), Entry(0xFFFF), Entry(32767), kEnd});
  Op(platform::kOpOpen);
  EXPECT_EQ(Read(platform::kOpFirst), DataRecord(40000));
  EXPECT_EQ(Read(platform::kOpNext), DataRecord(65535));
  EXPECT_EQ(Read(platform::kOpNext), DataRecord(32767));
}

// Counts through Linux's /proc. The iterator's own descriptor is in every count, so compare
// differences, not totals.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(SortedKeyReaderTest, CloseReleasesBothFilesAndTheirNumbers) {
  WriteData(2);
  WriteKeys({Entry(1), kEnd});
  const int before = OpenDescriptors();
  Op(platform::kOpOpen);
  Op(platform::kOpOpen);  // opened twice: the first files are not left behind
  // Two and not four, because Open closes the reader before it opens again.
  EXPECT_EQ(OpenDescriptors(), before + 2);
  // Saved before the close, since the reader's own numbers are 0 once it is closed.
  const int key_number = r_.key_file_number, data_number = r_.data_file_number;
  EXPECT_NE(f_.chain.OpenFileFlags[static_cast<std::size_t>(key_number)], 0);
  EXPECT_EQ(Op(platform::kOpClose), 99);  // close sets no status
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(f_.chain.OpenFileFlags[static_cast<std::size_t>(key_number)], 0);
  EXPECT_EQ(f_.chain.OpenFileFlags[static_cast<std::size_t>(data_number)], 0);
  EXPECT_EQ(f_.file_numbers.CountInUse(), 0);
  Op(platform::kOpClose);  // closing again does nothing
  EXPECT_EQ(OpenDescriptors(), before);
}

// No key file is written here, and a missing one would open as empty, so the error must come from
// the name check.
TEST_F(SortedKeyReaderTest, NamesThatLeaveTheDataDirectoryAreRefused) {
  WriteData(1);
  for (const char* name : {"../SORTKEY.DEM", "STATIONS/../../SORTKEY.DEM", ""}) {
    f_.chain.SortOutputFile = name;
    EXPECT_THROW(Op(platform::kOpOpen), platform::ProgramError) << name;
  }
  f_.chain.SortOutputFile = "SORTKEY.DEM";
  // The key name is valid again, so this shows that the data file's name is checked as well.
  f_.chain.SortDataFile = "../F.DAT";
  EXPECT_THROW(Op(platform::kOpOpen), platform::ProgramError);
}

TEST_F(SortedKeyReaderTest, TheClientRouteStartsAtTheFirstEntryAndBindsTheClientLayout) {
  f_.chain.SortRecordLength = frame::records::ClientRecord::kLength;
  std::string data;
  // Four characters of code and 298 blanks make the 302 bytes of a client record; any other length
  // would shift the later records.
  for (const char* code : {"AAAA", "BBBB", "CCCC"}) data += code + std::string(298, ' ');
  WriteFile(dir_ / "F.DAT", data);
  WriteKeys({Entry(3), Entry(1), kEnd});
  f_.data.op = platform::kOpOpen;
  SortedClientFileOp(f_, r_);
  ASSERT_EQ(f_.data.whole_record, &r_.record);
  EXPECT_EQ(f_.data.record_length, 302);
  // Built once, before any record is read. Later reads must show through it, so the reader has to
  // refill the same string and not replace it with another object.
  const frame::records::ClientRecord client(f_.data.whole_record);
  f_.data.op = platform::kOpGetGreaterOrEqual;  // whatever key is set
  // Performed as first, which reads key entry 1 and with it data record 3, CCCC.
  SortedClientFileOp(f_, r_);
  EXPECT_EQ(f_.data.status, 0);
  EXPECT_EQ(client.client_code(), "CCCC");
  f_.data.op = platform::kOpNext;
  SortedClientFileOp(f_, r_);
  EXPECT_EQ(client.client_code(), "AAAA");
}

}  // namespace
}  // namespace lists
