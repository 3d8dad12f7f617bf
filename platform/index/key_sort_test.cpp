/*
 * Runs ExternalKeySort over small data files in a temporary directory and compares the sorted key
 * file, read back with ReadSortFile, with an order computed in memory. The load size is varied
 * from one entry up to more than the whole input, so the same data goes through many runs and
 * merge passes or through a single load. A shared fixture builds the job and collects what the
 * callbacks report. Directory listings after a sort, and in one test during it, check which run
 * files exist.
 */
#include "platform/index/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/index/index_format.h"
#include "platform/program_error.h"
#include "platform/index/index_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::index {
namespace {

using testing::Records;
using suite_testing::TempDir;
using suite_testing::WriteFile;

// A job over a data file whose records each give one entry per byte pair.
struct SortFixture {
  // The callbacks that Job sets hold a pointer to this fixture, so the fixture must outlive the
  // job and stay where it is.
  TempDir dir;
  std::vector<std::uint32_t> free_records;
  std::vector<std::uint32_t> counted;

  // Writes D.DAT first and then describes it, so a second call on the same fixture replaces the
  // data file. The entry length is the record length plus 5: 3-byte records give R = 8.
  KeySortJob Job(const std::vector<std::string>& records, int length, std::size_t run_entries,
                 std::vector<SortEntry> sentinels = {}) {
    WriteFile(dir / "D.DAT", Records(records, length));
    KeySortJob job;
    job.data_file = dir / "D.DAT";
    job.record_length = length;
    job.record_count = static_cast<std::uint32_t>(records.size());
    job.entry_length = length + 5;
    job.work_dir = dir.path() + "/";
    job.company_code = "CO";
    job.sorted_file = dir / "IDXSORT.CO";
    job.run_entries = run_entries;
    // The whole record is the key, so each non-empty record gives exactly one entry. That makes
    // the number of entries, and with it the number of runs, easy to predict.
    job.build_record_keys = [length](std::string_view record, std::uint32_t r) {
      return std::vector<std::string>{KeyEntryText(record.substr(0, length), r)};
    };
    job.add_free_record = [this](std::uint32_t r) { free_records.push_back(r); };
    job.add_key_sentinels = [sentinels] { return sentinels; };
    job.record_counter = [this](std::uint32_t r) { counted.push_back(r); };
    return job;
  }
};

TEST(ExternalKeySort, TinyRunsGiveTheSameOrderAsOneSort) {
  // The fixed seed gives the same records on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::string> records;
  for (int i = 0; i < 500; ++i) {
    std::string r(3, '\0');
    for (char& c : r) c = static_cast<char>(random() % 4 == 0 ? 0 : random() % 256);  // 0 and 255 are data too
    // Records 1, 51, ..., 451 are forced empty. Random records may come out empty too, which is
    // why the expected lists below ask IsEmptyRecord instead of relying on this step.
    if (i % 50 == 0) r = std::string(3, '\0');  // some empty records
    records.push_back(r);
  }
  // At most 501 entries arise, so 1200 holds them all in one load, while 1 writes a run per entry
  // and needs several merge passes.
  for (std::size_t run_entries : {std::size_t{1}, std::size_t{3}, std::size_t{1200}}) {
    SortFixture f;
    // The literal is split because a hex escape takes in all hex digits that follow, so the zeros
    // would become part of the last \xFF. Three bytes and five digits make the 8 bytes of R.
    const std::vector<SortEntry> sentinels = {{501, "\xFF\xFF\xFF" "00000"}};
    const std::uint32_t count = ExternalKeySort(f.Job(records, 3, run_entries, sentinels));

    std::vector<SortEntry> expected = sentinels;
    std::vector<std::uint32_t> expected_free;
    for (std::uint32_t r = 1; r <= records.size(); ++r) {
      if (IsEmptyRecord(records[r - 1])) {
        expected_free.push_back(r);
      } else {
        expected.push_back(SortEntry{static_cast<std::uint16_t>(r), KeyEntryText(records[r - 1], r)});
      }
    }
    // std::sort leaves the order of equal texts open; the next test, which has equal texts, uses
    // std::stable_sort instead.
    std::sort(expected.begin(), expected.end(),
              [](const SortEntry& a, const SortEntry& b) { return CompareKeys(a.text, b.text) < 0; });
    EXPECT_EQ(count, expected.size());
    EXPECT_EQ(ReadSortFile(f.dir / "IDXSORT.CO", 8), expected) << run_entries;
    EXPECT_EQ(f.free_records, expected_free);
    // The counter is called for empty records too, so it must reach all 500.
    EXPECT_EQ(f.counted.size(), records.size());
    // Run files are gone; only the data and the sorted key file remain.
    EXPECT_EQ(testing::FileNames(f.dir.path()), (std::vector<std::string>{"D.DAT", "IDXSORT.CO"})) << run_entries;
  }
}

// Long texts that differ only past their first 16 bytes, and equal texts
// that must keep their arrival order across runs and merges.
TEST(ExternalKeySort, LongTextsAndEqualTextsKeepTheOneSortOrder) {
  std::mt19937 random(11);
  const int length = 20;  // R = 25
  std::vector<std::string> records;
  for (int i = 0; i < 300; ++i) {
    std::string r(17, 'Q');
    // Each of the last three bytes is 0 or 253 to 255, so the order shows whether bytes are
    // compared unsigned.
    for (int j = 0; j < 3; ++j) r.push_back(static_cast<char>(random() % 3 == 0 ? 0 : 255 - random() % 3));
    records.push_back(r);
  }
  std::vector<SortEntry> sentinels;
  // Twenty sentinels share a text of 25 'Q' and twenty a text of 25 \xFF, so only their numbers
  // tell them apart. The 'Q' texts belong in the middle: at the 18th byte a record has 0, which
  // sorts before 'Q', or 253 and up, which sorts after it.
  for (std::uint16_t n = 301; n <= 340; ++n) sentinels.push_back(SortEntry{n, std::string(25, n % 2 ? '\xFF' : 'Q')});
  // The 340 entries make 340, 49, 6 and 1 loads: several merge passes twice, then a single pass,
  // then one run.
  for (std::size_t run_entries : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{5000}}) {
    SortFixture f;
    ExternalKeySort(f.Job(records, length, run_entries, sentinels));
    std::vector<SortEntry> expected;
    for (std::uint32_t r = 1; r <= records.size(); ++r)
      expected.push_back(SortEntry{static_cast<std::uint16_t>(r), KeyEntryText(records[r - 1], r)});
    expected.insert(expected.end(), sentinels.begin(), sentinels.end());
    // A stable sort over arrival order, records first and sentinels after them, fixes where equal
    // texts go. SortEntry equality includes the number, so a swap of two equal texts fails the
    // comparison.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const SortEntry& a, const SortEntry& b) { return CompareKeys(a.text, b.text) < 0; });
    EXPECT_EQ(ReadSortFile(f.dir / "IDXSORT.CO", length + 5), expected) << run_entries;
  }
}

TEST(ExternalKeySort, NothingToSortGivesOnlyTheEndRecord) {
  SortFixture f;
  EXPECT_EQ(ExternalKeySort(f.Job({"", ""}, 4, 1200)), 0u);
  EXPECT_TRUE(ReadSortFile(f.dir / "IDXSORT.CO", 9).empty());
  // R is 4 + 5 = 9, and the 16-bit record number adds 2 bytes.
  EXPECT_EQ(suite_testing::ReadFile(f.dir / "IDXSORT.CO").size(), 11u);  // one end record
  EXPECT_EQ(f.free_records, (std::vector<std::uint32_t>{1, 2}));
}

TEST(ExternalKeySort, AFailingCallbackLeavesNoRunFiles) {
  SortFixture f;
  KeySortJob job = f.Job({"AAAA", "BBBB", "CCCC"}, 4, 1);
  // The sentinels are asked for after the last record. With one entry per load, run files have
  // been written by then, so the throw tests their removal.
  job.add_key_sentinels = []() -> std::vector<SortEntry> { throw std::runtime_error("stop"); };
  EXPECT_THROW(ExternalKeySort(job), std::runtime_error);
  EXPECT_EQ(testing::FileNames(f.dir.path()), (std::vector<std::string>{"D.DAT"}));
}

// Eleven runs: the first pass merges runs 1-10 into the merge output, which
// stands as run 1 again beside run 11 as run 2; the second pass merges those
// two. Twenty-one runs take three passes.
TEST(ExternalKeySort, MorePassesNameTheRunsAsTheyStand) {
  // A pass over more than 10 runs replaces ten by one, so 11 runs become 2, and 21 become 12 and
  // then 3. The last pass merges what is left.
  for (const auto& [records, passes] : {std::pair{11, 2}, std::pair{21, 3}}) {
    SortFixture f;
    std::vector<std::string> texts;
    // The letters descend from 'z', so arrival order is the exact reverse of the sorted order.
    for (int i = 0; i < records; ++i) texts.push_back(std::string(1, static_cast<char>('z' - i)));
    KeySortJob job = f.Job(texts, 1, 1);
    std::vector<std::vector<std::string>> at_merge;
    std::vector<std::string> lines;
    job.status_line = [&](std::string_view text) {
      lines.emplace_back(text);
      // The status call comes before the merge starts, so the listing shows the input runs of that
      // pass under their current names.
      if (text == "Merging...") at_merge.push_back(testing::FileNames(f.dir.path()));
    };
    ExternalKeySort(job);
    // An assertion that stops the test, because the lines below index at_merge by pass.
    ASSERT_EQ(static_cast<int>(at_merge.size()), passes) << records;
    EXPECT_EQ(at_merge[0].size(), static_cast<std::size_t>(records) + 1) << records;  // the runs and D.DAT
    if (records == 11) {
      EXPECT_EQ(at_merge[1], (std::vector<std::string>{"D.DAT", "sort001.CO", "sort002.CO"}));
    } else {
      EXPECT_EQ(at_merge[1], (std::vector<std::string>{"D.DAT", "sort001.CO", "sort002.CO", "sort003.CO",
                                                        "sort004.CO", "sort005.CO", "sort006.CO", "sort007.CO",
                                                        "sort008.CO", "sort009.CO", "sort010.CO", "sort011.CO",
                                                        "sort012.CO"}));
      EXPECT_EQ(at_merge[2], (std::vector<std::string>{"D.DAT", "sort001.CO", "sort002.CO", "sort003.CO"}));
    }
    // Every run is sorted with "Sorting..." and every pass with "Merging...", each cleared after.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sorting..."), records);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), records + passes);
    std::vector<std::string> sorted;
    // An entry is 1 + 5 = 6 bytes, and its first byte is the key.
    for (const SortEntry& e : ReadSortFile(f.dir / "IDXSORT.CO", 6)) sorted.push_back(e.text.substr(0, 1));
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(testing::FileNames(f.dir.path()), (std::vector<std::string>{"D.DAT", "IDXSORT.CO"}));
  }
}

TEST(ExternalKeySort, EntriesWiderThanTheWidestKeyAreRefusedNotCut) {
  SortFixture f;
  KeySortJob job = f.Job({"A"}, 1, 10);
  // One byte above the limit, 124 + 5 + 1 = 130, which the job must reject whatever the real
  // record length is.
  job.entry_length = kMaxSortEntryLength + 1;
  try {
    ExternalKeySort(job);
    ADD_FAILURE() << "not refused";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number(), kErrorBadKeyDefinition);
  }
  // The refusal must come before any run, merge output or sorted file is created.
  EXPECT_EQ(testing::FileNames(f.dir.path()), (std::vector<std::string>{"D.DAT"}));
}

TEST(RunFileName, ThreeDigits) {
  EXPECT_EQ(RunFileName(7, "ABC"), "sort007.ABC");
  EXPECT_EQ(RunFileName(12, "$$$"), "sort012.$$$");
}

}  // namespace
}  // namespace platform::index
