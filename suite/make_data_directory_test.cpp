/*
 * Runs MakeDataDirectory on a fresh temporary path and examines the result in several ways: as raw
 * bytes, through the DataManager, against the control file lists and against indexes rebuilt from
 * the data files. The last test starts from a directory that already holds a file and expects a
 * refusal. The expected values come from DefaultDictionary and ReindexControlFiles, so new entries
 * are tested without changes here.
 */
#include "suite/make_data_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/datamanager/data_manager.h"
#include "platform/index/index_writer.h"
#include "suite/default_dictionary.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace suite {
namespace {

namespace fs = std::filesystem;
using suite_testing::ReadFile;
using suite_testing::WriteFile;

// The data directory is not there yet: MakeDataDirectory makes it.
class MakeDataDirectoryTest : public ::testing::Test {
 protected:
  // Must stay ahead of dir_, which is built from it; members are initialised in the order they are
  // declared.
  suite_testing::TempDir temp_;
  const std::string dir_ = temp_ / "data";
};

TEST_F(MakeDataDirectoryTest, WritesTheDictionaryAndEveryEmptyFile) {
  ASSERT_EQ(MakeDataDirectory(dir_), "");
  std::string dictionary;
  for (const auto& r : DefaultDictionaryRecords()) dictionary += r.bytes();
  // The dictionary file is its records end to end in name order, with no header: 22 entries of 379
  // bytes make 8338 bytes.
  EXPECT_EQ(ReadFile(DataFilePath(dir_, "XQIDX")), dictionary);
  for (const auto& d : DefaultDictionary()) {
    SCOPED_TRACE(d.name);
    EXPECT_TRUE(fs::exists(IndexFilePath(dir_, d.name)));
    if (d.name == "XQIDX") continue;
    // An empty data file is one empty (all zero) record.
    EXPECT_EQ(ReadFile(DataFilePath(dir_, d.name)), std::string(d.record_length, '\0'));
  }
}

// Every file of the dictionary opens through the DataManager with its own
// record length, empty; the dictionary holds every entry.
TEST_F(MakeDataDirectoryTest, TheDataManagerOpensEveryFile) {
  ASSERT_EQ(MakeDataDirectory(dir_), "");
  platform::DataManager dm(platform::DataManager::Options{.data_dir = dir_});
  for (const auto& d : DefaultDictionary()) {
    SCOPED_TRACE(d.name);
    platform::DataManagerCall call;
    call.file_name = d.name;
    call.op = platform::kOpOpen;
    dm.Call(call);
    ASSERT_EQ(call.status, 0);
    ASSERT_EQ(call.error_number, 0);
    EXPECT_EQ(call.record_length, d.record_length);
    int records = 0;
    // Reads the first record, then the next ones until a status other than 0. The limit of 100
    // ends the loop should that status never come, and lies well above the dictionary's 22
    // records.
    for (call.op = platform::kOpFirst; records < 100; call.op = platform::kOpNext) {
      dm.Call(call);
      if (call.status != 0) break;
      ++records;
    }
    EXPECT_EQ(records, d.name == "XQIDX" ? static_cast<int>(DefaultDictionary().size()) : 0);
    call.op = platform::kOpClose;
    dm.Call(call);
  }
}

TEST_F(MakeDataDirectoryTest, ControlFilesListEveryFileOnce) {
  ASSERT_EQ(MakeDataDirectory(dir_), "");
  std::map<std::string, int> listed;
  for (const auto& control : ReindexControlFiles()) {
    std::string expected;
    for (const char* name : control.files) {
      expected += std::string(name) + "\n";
      ++listed[name];
      EXPECT_NE(FindDictionaryEntry(name), nullptr) << name;
    }
    EXPECT_EQ(ReadFile(dir_ + "/" + control.name), expected);
  }
  // Indexing the map gives 0 for a name that was never listed, so a forgotten file fails here just
  // as one listed twice does.
  for (const auto& d : DefaultDictionary()) EXPECT_EQ(listed[d.name], d.name == "XQIDX" ? 0 : 1) << d.name;
  // The rebuild's module chooser names a module's control file by its code.
  for (const char* code : {"PB", "MB", "AR", "TH", "PR", "AP", "GL", "JT", "MO", "JE", "CB"}) {
    EXPECT_TRUE(fs::exists(dir_ + "/" + code + "REIDX.CTL")) << code;
  }
}

// The index of every empty file is the one a rebuild of that file writes.
TEST_F(MakeDataDirectoryTest, EmptyIndexesAreWhatARebuildWrites) {
  ASSERT_EQ(MakeDataDirectory(dir_), "");
  const std::string rebuilt = dir_ + "/rebuilt";
  fs::create_directories(rebuilt);
  for (const auto& record : DefaultDictionaryRecords()) {
    // Left out because it holds records, and this test compares the indexes of empty files.
    if (record.Name() == "XQIDX") continue;
    SCOPED_TRACE(record.Name());
    // The rebuild works on a copy in its own directory, so the index under test is not overwritten
    // before the comparison.
    fs::copy_file(DataFilePath(dir_, record.Name()), DataFilePath(rebuilt, record.Name()));
    platform::index::RebuildRequest request;
    request.data_file = DataFilePath(rebuilt, record.Name());
    request.index_file = IndexFilePath(rebuilt, record.Name());
    // The key slots come from the dictionary record, so both indexes rest on the same key
    // definition.
    request.key_slots = platform::index::KeySlotsFromXqidx(record, record.Name() + ".DAT");
    request.work_dir = rebuilt;
    platform::index::RebuildIndex(request);
    EXPECT_EQ(ReadFile(IndexFilePath(dir_, record.Name())), ReadFile(IndexFilePath(rebuilt, record.Name())));
  }
}

TEST_F(MakeDataDirectoryTest, RefusesADirectoryThatHoldsData) {
  fs::create_directories(dir_);
  WriteFile(DataFilePath(dir_, "CLIENT"), "precious");
  EXPECT_NE(MakeDataDirectory(dir_), "");
  EXPECT_EQ(ReadFile(DataFilePath(dir_, "CLIENT")), "precious");
  // No dictionary may appear: this shows that the check comes before the first file is created.
  EXPECT_FALSE(fs::exists(DataFilePath(dir_, "XQIDX")));
}

}  // namespace
}  // namespace suite
