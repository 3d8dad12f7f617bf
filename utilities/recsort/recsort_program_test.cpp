// RECSORT run as the real program, headless, from a ChainArea as the report
// options leave it, handing over to the list program (the relay under the
// name CLILIST).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "frame/chain_area.h"
#include "testing/base/files.h"
#include "testing/headless_run.h"
#include "testing/screen_text.h"
#include "testing/base/temp_dir.h"
#include "utilities/recsort/recsort_testing.h"

namespace utilities::recsort {
namespace {

namespace fs = std::filesystem;
using suite_testing::ReadFile;
using suite_testing::RunHeadless;
using suite_testing::RunOutcome;
using suite_testing::TempDir;
using suite_testing::TextAt;
using suite_testing::WriteFile;
using testing::RecordWith;
using testing::SortChain;
using testing::SortedRecordNumbers;

constexpr int kClientLength = 302;
const std::string kStationFile = "STATIONS/WS1/SORTKEY.DEM";

// A data directory, a program directory with the relay as CLILIST, and a
// run of RECSORT in it as station WS1 (or another).
class RecsortRun {
 public:
  RecsortRun() {
    fs::create_directory(data_dir());
    fs::create_directory(dir_ / "bin");
    fs::create_symlink(suite_testing::BinDir() + "/chainrelay", dir_ / "bin/clilist");
  }

  std::string data_dir() const { return dir_ / "data"; }
  std::string data_path() const { return data_dir() + "/"; }
  std::string station_dir(const std::string& station = "WS1") const {
    return data_dir() + "/STATIONS/" + station;
  }
  std::string relay_log() const { return dir_ / "relay.log"; }

  void WriteData(const std::string& name, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    WriteFile(data_dir() + "/" + name, bytes);
  }

  RunOutcome Run(const frame::ChainArea& chain, const std::string& keys = "", const std::string& station = "WS1") const {
    const std::string work = dir_ / ("work-" + station);
    fs::create_directories(work);
    suite_testing::HeadlessOptions options;
    options.env = {{"SUITE_PROGRAMS", dir_ / "bin"}, {"SUITE_STATION", station}, {"CHAINRELAY_LOG", relay_log()}};
    return RunHeadless("recsort", work, chain, keys, options);
  }

  // Every file left in the station's directory.
  std::vector<std::string> StationFiles(const std::string& station = "WS1") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(station_dir(station))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  TempDir dir_;
};

// Client records: the name at 5 (32 bytes), the city at 101 (18), the time
// billing method at 159.
std::string Client(const std::string& name, const std::string& city, char billing) {
  std::string r = RecordWith(kClientLength, 1, "C");
  r.replace(4, name.size(), name);
  r.replace(100, city.size(), city);
  r[158] = billing;
  return r;
}

// The name key of client i: a scramble of i, so the order differs from the
// file order in every run.
std::string NameOf(int i) {
  const unsigned v = static_cast<unsigned>(i) * 7919u % 100003u;
  return "N" + std::to_string(100000 + v);
}

TEST(RecsortProgram, SortsTheSelectedLiveRecordsThroughSeveralRunsAndTheirMerge) {
  RecsortRun run;
  constexpr int kRecords = 7003;  // runs of up to 1000 entries
  std::vector<std::string> records;
  std::vector<std::pair<std::string, int>> expected;  // key, record number
  for (int i = 1; i <= kRecords; ++i) {
    std::string r = Client(NameOf(i), "CITY" + std::to_string(i % 10), i % 9 == 0 ? 'F' : 'B');
    if (i % 101 == 0) r.assign(kClientLength, '\0');     // an empty slot
    if (i % 103 == 0) r[0] = '\0';                        // live, whatever its first byte
    records.push_back(r);
    if (i % 101 != 0 && i % 9 != 0) expected.emplace_back(r.substr(4, 32) + r.substr(100, 18), i);
  }
  std::sort(expected.begin(), expected.end());
  run.WriteData("CLIENT.DAT", records);
  const frame::ChainArea chain =
      SortChain(run.data_path(), "CLIENT.DAT", kClientLength, {{5, 32}, {101, 18}}, "ONLY 159  B", kStationFile);

  const RunOutcome out = run.Run(chain);
  EXPECT_EQ(out.exit_status, 0);

  bool ended = false;
  const auto numbers = SortedRecordNumbers(run.data_path() + kStationFile, 50, &ended);
  ASSERT_EQ(numbers.size(), expected.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], expected[i].second) << i;
  EXPECT_TRUE(ended);
  EXPECT_EQ(run.StationFiles(), std::vector<std::string>{"SORTKEY.DEM"});  // no work file is left

  // The chain handed to the list program.
  EXPECT_EQ(ReadFile(run.relay_log()), "clilist StartMode=1\n");
  EXPECT_EQ(out.chain.RunStatus, 0);
  EXPECT_EQ(out.chain.SortKeyLengths[0], 50);
  EXPECT_EQ(out.chain.SelectionSpec, "");
  EXPECT_EQ(out.chain.ProgramName, "CLILIST");
  EXPECT_EQ(out.chain.SortOutputFile, kStationFile);

  // The screen as RECSORT left it: the last banner on row 10, the count on row 12.
  ASSERT_FALSE(out.screens.empty());
  EXPECT_EQ(TextAt(out.Row(0, 10), 36, 9), " MERGING ");
  EXPECT_EQ(TextAt(out.Row(0, 12), 30, 21), "Sorting 7003 records.");
}

TEST(RecsortProgram, EqualKeysKeepTheOrderOfTheRunsAndKeysOfBytes255AreSorted) {
  RecsortRun run;
  // Records 1-1500 have the key AAAA, 1501-2500 the key of four bytes 255:
  // three runs, each already in order.
  std::vector<std::string> records;
  for (int i = 1; i <= 2500; ++i) records.push_back(RecordWith(8, 1, i <= 1500 ? "AAAA" : "\xFF\xFF\xFF\xFF"));
  run.WriteData("F.DAT", records);
  const RunOutcome out = run.Run(SortChain(run.data_path(), "F.DAT", 8, {{1, 4}}, "", kStationFile));
  EXPECT_EQ(out.exit_status, 0);
  const auto numbers = SortedRecordNumbers(run.data_path() + kStationFile, 4);
  ASSERT_EQ(numbers.size(), 2500u);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i + 1);
}

TEST(RecsortProgram, LongKeysMakeMoreThanNinetyNineShortRunsMergedInGroups) {
  RecsortRun run;
  // Keys of 32765 bytes (8 of the record, blanks after it): a run holds only
  // a few, so 800 records make over a hundred runs.
  std::vector<std::string> records;
  std::vector<std::pair<std::string, int>> expected;
  for (int i = 1; i <= 800; ++i) {
    records.push_back(RecordWith(8, 1, NameOf(i).substr(0, 7)));
    expected.emplace_back(records.back(), i);
  }
  std::sort(expected.begin(), expected.end());
  run.WriteData("F.DAT", records);
  const RunOutcome out = run.Run(SortChain(run.data_path(), "F.DAT", 8, {{1, 32765}}, "", kStationFile));
  EXPECT_EQ(out.exit_status, 0);
  const auto numbers = SortedRecordNumbers(run.data_path() + kStationFile, 32765);
  ASSERT_EQ(numbers.size(), 800u);
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], expected[i].second) << i;
  EXPECT_EQ(run.StationFiles(), std::vector<std::string>{"SORTKEY.DEM"});
}

TEST(RecsortProgram, NoRecordSelectedGivesOnlyTheEndRecord) {
  RecsortRun run;
  run.WriteData("CLIENT.DAT", {Client("A", "X", 'F'), std::string(kClientLength, '\0')});
  const RunOutcome out =
      run.Run(SortChain(run.data_path(), "CLIENT.DAT", kClientLength, {{5, 32}}, "ONLY 159  B", kStationFile));
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReadFile(run.data_path() + kStationFile).size(), 34u);  // one entry: the end record
  EXPECT_EQ(out.chain.RunStatus, 0);
  EXPECT_EQ(TextAt(out.Row(0, 12), 31, 18), "Sorting 2 records.");
}

TEST(RecsortProgram, WorkFilesLeftByAStoppedRunAreRemovedAndNothingElse) {
  RecsortRun run;
  run.WriteData("CLIENT.DAT", {Client("A", "X", 'B')});
  fs::create_directories(run.station_dir());
  for (const char* name : {"SORT01.DEM", "SORT00.DEM", "SORT100.DEM", "SORT.DEM", "SORT01.XYZ", "SORT1.DEM", "REPORT.DEM"}) {
    WriteFile(run.station_dir() + "/" + name, "left");
  }
  const RunOutcome out = run.Run(SortChain(run.data_path(), "CLIENT.DAT", kClientLength, {{5, 32}}, "", kStationFile));
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(run.StationFiles(), (std::vector<std::string>{"REPORT.DEM", "SORT01.XYZ", "SORT1.DEM", "SORTKEY.DEM"}));
}

TEST(RecsortProgram, SortedCopyHoldsTheRecordsThemselvesUpToTheLastRecordNumber) {
  RecsortRun run;
  // 65535 records of 8 bytes; three are selected, two of them above 32767.
  std::vector<std::string> records(65535);
  for (int i = 1; i <= 65535; ++i) records[static_cast<std::size_t>(i - 1)] = RecordWith(8, 1, "n" + std::to_string(i));
  records[65534] = "Y" + std::string("1-last.");
  records[32999] = "Y2-33000";
  records[4] = "Y3-5   ";
  records[4].resize(8, ' ');
  run.WriteData("F.DAT", records);
  frame::ChainArea chain = SortChain(run.data_path(), "F.DAT", 8, {{2, 7}}, "ONLY 001  Y", kStationFile);
  chain.RunStatus = 1;  // the sorted copy, please
  chain.SuiteConfig[0] = '\x01';  // on a network: the output is handed to it too
  const RunOutcome out = run.Run(chain);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReadFile(run.data_path() + kStationFile), records[65534] + records[32999] + records[4]);
  EXPECT_EQ(out.chain.RunStatus, 0);
  EXPECT_EQ(run.StationFiles(), std::vector<std::string>{"SORTKEY.DEM"});
  EXPECT_TRUE(out.Shown(" CREATING OUTPUT FILE "));

  // The same records as a sorted key file: the fields name records above 32767.
  chain.RunStatus = 0;
  run.Run(chain);
  EXPECT_EQ(SortedRecordNumbers(run.data_path() + kStationFile, 7),
            (std::vector<std::uint16_t>{65535, 33000, 5}));
}

TEST(RecsortProgram, AFileOfMoreRecordsThanTheFieldCanNameIsRefusedBeforeAnythingIsWritten) {
  RecsortRun run;
  WriteFile(run.data_dir() + "/F.DAT", std::string(65536 * 4, 'x'));
  fs::create_directories(run.station_dir());
  WriteFile(run.data_path() + kStationFile, "an old order");
  const RunOutcome out = run.Run(SortChain(run.data_path(), "F.DAT", 4, {{1, 4}}, "ONLY 001  x", kStationFile), "x");
  EXPECT_TRUE(out.Shown("F.DAT holds 65536 records: at most 65535 can be sorted."));
  EXPECT_TRUE(out.Shown("Error number:     163"));
  EXPECT_FALSE(fs::exists(run.data_path() + kStationFile));  // no order is left to be read
  EXPECT_TRUE(run.StationFiles().empty());
  // The error exit: RunStatus 1, SelectionSpec empty, on to the list program.
  EXPECT_EQ(out.chain.RunStatus, 1);
  EXPECT_EQ(out.chain.SelectionSpec, "");
  EXPECT_EQ(ReadFile(run.relay_log()), "clilist StartMode=1\n");
}

TEST(RecsortProgram, AnOutputNameThatIsNotTheStationsSortedKeyFileIsRefused) {
  RecsortRun run;
  run.WriteData("CLIENT.DAT", {Client("A", "X", 'B')});
  WriteFile(run.data_dir() + "/KEEP.DAT", "data");
  for (const std::string& name : {std::string("KEEP.DAT"), std::string("../KEEP.DAT")}) {
    if (name[0] == '.') WriteFile(run.data_dir() + "/../KEEP.DAT", "data");
    const RunOutcome out =
        run.Run(SortChain(run.data_path(), "CLIENT.DAT", kClientLength, {{5, 32}}, "", name), "x");
    EXPECT_TRUE(out.Shown("is not this station's sorted key file.")) << name;
    EXPECT_EQ(ReadFile(run.data_path() + name), "data") << name;
    EXPECT_EQ(out.chain.RunStatus, 1) << name;
  }
}

TEST(RecsortProgram, TwoStationsOfOneCompanySortAtOnceIntoTheirOwnFiles) {
  RecsortRun run;
  std::vector<std::string> records;
  for (int i = 1; i <= 4000; ++i) records.push_back(Client(NameOf(i), "C" + std::to_string(i), 'B'));
  run.WriteData("CLIENT.DAT", records);
  const std::map<std::string, std::pair<int, int>> keys = {{"WS1", {5, 32}}, {"WS2", {101, 18}}};
  std::vector<std::thread> stations;
  std::map<std::string, RunOutcome> outs;
  for (const auto& [station, key] : keys) outs[station];
  for (const auto& [station, key] : keys) {
    const frame::ChainArea chain = SortChain(run.data_path(), "CLIENT.DAT", kClientLength, {key}, "",
                                             "STATIONS/" + station + "/SORTKEY.DEM");
    stations.emplace_back([&, chain, station = station] { outs[station] = run.Run(chain, "", station); });
  }
  for (auto& t : stations) t.join();
  for (const auto& [station, key] : keys) {
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 1; i <= 4000; ++i) {
      expected.emplace_back(records[static_cast<std::size_t>(i - 1)].substr(static_cast<std::size_t>(key.first - 1), static_cast<std::size_t>(key.second)), i);
    }
    std::sort(expected.begin(), expected.end());
    const auto numbers = SortedRecordNumbers(run.data_path() + "STATIONS/" + station + "/SORTKEY.DEM", key.second);
    ASSERT_EQ(numbers.size(), 4000u) << station;
    for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], expected[i].second) << station << " " << i;
    EXPECT_EQ(outs[station].chain.RunStatus, 0) << station;
  }
}

}  // namespace
}  // namespace utilities::recsort
