/*
 * Checks the in-place sort on random, equal, empty and single-entry input, and then how many
 * entries a run takes at several key lengths. The sort is called directly on plain vectors; only
 * the capacity test builds a run.
 */
#include "utilities/recsort_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace utilities::recsort {
namespace {

TEST(SortKeys, AscendingByUnsignedBytesWithEachRecordNumberKeptWithItsKey) {
  constexpr int kCount = 1000, kLength = 3;
  std::mt19937 random(7);
  std::vector<char> keys(kCount * kLength);
  std::vector<std::uint16_t> numbers(kCount);
  std::vector<std::string> key_of(kCount + 1);
  // Numbers start at 1, so key_of[n] keeps the original key of record n and slot 0 stays unused.
  for (int i = 0; i < kCount; ++i) {
    for (int b = 0; b < kLength; ++b) keys[i * kLength + b] = static_cast<char>(random() % 256);
    numbers[i] = static_cast<std::uint16_t>(i + 1);
    key_of[i + 1] = std::string(&keys[i * kLength], kLength);
  }
  SortKeys(kCount, keys.data(), kLength, numbers.data());
  std::vector<std::string> expected(key_of.begin() + 1, key_of.end());
  // Compares as unsigned char to match memcmp, where byte 0x80 sorts after 0x7F.
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  for (int i = 0; i < kCount; ++i) {
    const std::string key(&keys[i * kLength], kLength);
    ASSERT_EQ(key, expected[i]) << i;
    // Looks the key up by its number, so the check holds even if two random keys are equal.
    ASSERT_EQ(key_of[numbers[i]], key) << i;
  }
}

TEST(SortKeys, EqualKeysAreNeverExchanged) {
  std::vector<char> keys(6 * 2, 'K');
  std::vector<std::uint16_t> numbers = {1, 2, 3, 4, 5, 6};
  SortKeys(6, keys.data(), 2, numbers.data());
  EXPECT_EQ(numbers, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6}));
  SortKeys(0, keys.data(), 2, numbers.data());  // nothing to sort
  SortKeys(1, keys.data(), 2, numbers.data());
}

TEST(SortRunSize, AThousandKeysOrFewerWhenTheKeySpaceRunsLow) {
  // Counts the entries accepted before Full; no key bytes are written, because the capacity
  // depends on the key length alone.
  const auto held = [](int key_length) {
    SortRun run(key_length);
    int n = 0;
    while (!run.Full()) {
      run.Add(1);
      ++n;
    }
    return n;
  };
  // A zero length is counted as one byte wide, which avoids a division by zero.
  EXPECT_EQ(held(0), 1000);
  EXPECT_EQ(held(50), 1000);
  // Long keys fill the key space first; the longest still make a run.
  EXPECT_LT(held(1000), 1000);
  // Here min(7 + 1, 8) gives 8 entries.
  EXPECT_GE(held(32765), 1);
}

}  // namespace
}  // namespace utilities::recsort
