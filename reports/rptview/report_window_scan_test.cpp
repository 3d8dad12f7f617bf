// The line-feed count, each way the processor may run it, against a plain
// count: the total, and every wanted line feed found at its index.
#include "reports/rptview/report_window_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace reports {
namespace {

struct Found {
  std::vector<std::size_t> indexes;
  std::int64_t step;
};

std::int64_t NoteFound(void* context, std::size_t index) {
  auto* f = static_cast<Found*>(context);
  f->indexes.push_back(index);
  return static_cast<std::int64_t>(f->indexes.size()) * f->step + 1;
}

TEST(CountLineFeeds, EveryWayCountsAndFindsTheSameLineFeeds) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 300, 'x');
    for (char& c : bytes)
      if (random() % 4 == 0) c = '\n';
    const std::int64_t step = 1 + static_cast<std::int64_t>(random() % 5);
    // Wanted: line feed 1, then every step-th after it.
    std::vector<std::size_t> expected;
    std::int64_t plain = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n' && ++plain % step == 1 % step) expected.push_back(i);
    for (const LineFeedScan scan : {LineFeedScan::kBytewise, LineFeedScan::kSse2, LineFeedScan::kAvx2, LineFeedScan::kBest}) {
      if (!LineFeedScanAvailable(scan)) continue;
      Found found{{}, step};
      std::int64_t wanted = 1;
      EXPECT_EQ(CountLineFeeds(bytes.data(), bytes.size(), 0, wanted, NoteFound, &found, scan), plain);
      EXPECT_EQ(found.indexes, expected) << static_cast<int>(scan);
    }
  }
}

}  // namespace
}  // namespace reports
