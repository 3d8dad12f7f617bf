#include "utilities/recsort/recsort_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace utilities::recsort {
namespace {

// A run of the given keys, record numbers 1, 2, ... in that order, sorted;
// its entries as "key/number" in the run's order.
std::vector<std::string> Sorted(const std::vector<std::string>& keys) {
  const int length = keys.empty() ? 0 : static_cast<int>(keys[0].size());
  SortRun run(length);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::memcpy(run.NextKey(), keys[i].data(), keys[i].size());
    run.Add(static_cast<std::uint16_t>(i + 1));
  }
  run.Sort();
  std::vector<std::string> out;
  for (int i = 0; i < run.count(); ++i) {
    out.push_back(std::string(run.Key(i), static_cast<std::size_t>(length)) + "/" +
                  std::to_string(run.RecordNumberField(i)));
  }
  return out;
}

TEST(SortKeys, AscendingByUnsignedBytesWithEachRecordNumberKeptWithItsKey) {
  std::mt19937 random(7);
  for (const int length : {3, 8, 12}) {
    std::vector<std::string> keys;
    std::vector<std::string> expected;
    for (int i = 1; i <= 1000; ++i) {
      std::string key;
      // Few byte values, so that many keys share their first eight bytes.
      for (int b = 0; b < length; ++b) key += static_cast<char>(random() % 3 == 0 ? 0xF0 + random() % 2 : 0x41 + random() % 2);
      keys.push_back(key);
      expected.push_back(key + "/" + std::to_string(i));
    }
    std::vector<std::string> got = Sorted(keys);
    // The keys ascend, unsigned; and the pairs are those put in.
    for (std::size_t i = 1; i < got.size(); ++i) {
      ASSERT_LE(static_cast<std::string_view>(got[i - 1]).substr(0, static_cast<std::size_t>(length)),
                static_cast<std::string_view>(got[i]).substr(0, static_cast<std::size_t>(length)))
          << length << " " << i;
    }
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << length;
  }
}

TEST(SortKeys, EqualKeysAreNeverExchanged) {
  EXPECT_EQ(Sorted({"KK", "KK", "KK", "KK", "KK", "KK"}),
            (std::vector<std::string>{"KK/1", "KK/2", "KK/3", "KK/4", "KK/5", "KK/6"}));
  EXPECT_EQ(Sorted({"B", "A"}), (std::vector<std::string>{"A/2", "B/1"}));
  EXPECT_EQ(Sorted({"Z"}), (std::vector<std::string>{"Z/1"}));
  EXPECT_TRUE(Sorted({}).empty());
}

TEST(SortRunSize, AThousandKeysOrFewerWhenTheKeySpaceRunsLow) {
  const auto held = [](int key_length) {
    SortRun run(key_length);
    int n = 0;
    while (!run.Full()) {
      run.Add(1);
      ++n;
    }
    return n;
  };
  EXPECT_EQ(held(0), 1000);
  EXPECT_EQ(held(50), 1000);
  // Long keys fill the key space first; the longest still make a run.
  EXPECT_LT(held(1000), 1000);
  EXPECT_GE(held(32765), 1);
}

}  // namespace
}  // namespace utilities::recsort
