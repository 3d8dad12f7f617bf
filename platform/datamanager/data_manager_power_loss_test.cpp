// A power loss at any moment, the way disks fail: of the writes not yet
// synced, each 512-byte sector may reach the disk or not, in any version.
// Every write and sync of a run is recorded; then, for moments before each
// sync of it, the disk is rebuilt with a random choice of sectors, the host
// boots anew, and a fresh process opens the file. It must open, hold every
// write that returned and the one under way before or after, and keep an
// index that a rebuild would make. A short journal makes it start again
// every few writes, so that the power goes at many of its restarts.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "platform/datamanager/disk_trace_testing.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using suite_testing::TempDir;
using testing::DiskTrace;
using testing::Session;

constexpr int kLength = 40;

// A wide key, so that inserts and deletes split and merge blocks often; an
// update changes only the payload (31-40), so that its journal record (the
// header block and the data record) ends inside the first sector.
ix::XqidxDescription PowerEntry() {
  return {.name = "POWER",
          .record_length = kLength,
          .description = "power",
          .keys = {ix::SegmentList{{1, 28}}, ix::SegmentList{{29, 2}}}};
}

using Contents = std::map<std::string, std::string>;  // code -> payload

std::string Rec(const std::string& code, const std::string& payload) {
  std::string r(kLength, ' ');
  r.replace(0, code.size(), code);
  r.replace(28, 2, (code.substr(1) + "  ").substr(0, 2));
  r.replace(30, payload.size(), payload);
  return r;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

Contents Scan(Session& s) {
  Contents c;
  for (int status = s.Op(kOpFirst); status == kStatusOk; status = s.Op(kOpNext))
    c[Trimmed(s.Buffer().substr(0, 28))] = Trimmed(s.Buffer().substr(30));
  return c;
}

// What `actual` lacks or holds otherwise than `expected`.
std::string Differences(const Contents& expected, const Contents& actual) {
  std::string out;
  for (const auto& [code, payload] : expected) {
    auto it = actual.find(code);
    if (it == actual.end()) out += " lost " + code;
    else if (it->second != payload) out += " " + code + " holds " + it->second + " for " + payload;
  }
  for (const auto& [code, payload] : actual) {
    if (!expected.count(code)) out += " back " + code;
  }
  return out;
}

// One write of the run: the moments it began and returned, and the
// contents once it had.
struct Step {
  std::size_t began, returned;
  Contents after;
};

class PowerLossTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::CreateFile(dir_.path(), PowerEntry()); }

  DataManager::Options Options(std::uint32_t journal_bytes, bool sync = true) const {
    DataManager::Options options;
    options.data_dir = dir_.path();
    options.journal_bytes = journal_bytes;
    options.sync = sync;
    return options;
  }

  // Random inserts, updates and deletes through one DataManager, each
  // recorded with the moments it began and returned.
  std::vector<Step> Run(DiskTrace& trace, Session& s, int writes, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Step> steps;
    Contents model;
    int serial = 0;
    while (static_cast<int>(steps.size()) < writes) {
      const unsigned pick = rng() % 5;
      const std::string payload = std::to_string(rng() % 100000);
      std::string code;
      if (pick < 2 || model.empty()) {
        code = "K" + std::to_string(serial++) + std::string(rng() % 12, 'x');
      } else {
        auto it = model.begin();
        std::advance(it, static_cast<long>(rng() % model.size()));
        code = it->first;
        s.Buffer() = Rec(code, "");
        if (s.Op(kOpGetEqual) != kStatusOk) continue;
      }
      const std::size_t began = trace.Now();
      int status;
      if (pick == 4 && model.count(code)) {
        status = s.Op(kOpDelete);
        model.erase(code);
      } else {
        s.Buffer() = Rec(code, payload);
        status = s.Op(model.count(code) ? kOpUpdate : kOpInsert);
        model[code] = payload;
      }
      EXPECT_EQ(status, kStatusOk);
      steps.push_back(Step{began, trace.Now(), model});
    }
    return steps;
  }

  // A fresh process after the boot: "" when the file opens, holds `before`
  // or `under_way`, and has the index a rebuild would make.
  std::string OpenAndCheck(const Contents& before, const Contents* under_way) {
    Session s(Options(1536, /*sync=*/false), "POWER");
    const int status = s.Op(kOpOpen);
    if (status != kStatusOk || s.call().error_number != 0)
      return "open status " + std::to_string(status) + " error " + std::to_string(s.call().error_number);
    const Contents actual = Scan(s);
    if (actual != before && !(under_way && actual == *under_way)) return "contents differ:" + Differences(before, actual);
    return testing::CompareWithRebuild(dir_.path(), "POWER", testing::SpecOf(PowerEntry()));
  }

  // Opens the file (which recovers it) and cuts the power before one of
  // the recovery's syncs.
  void LoseThePowerWhileOpening(const std::vector<std::string>& paths, std::mt19937& rng) {
    DiskTrace trace(paths);
    {
      Session s(Options(1536), "POWER");
      s.Op(kOpOpen);
    }
    trace.Stop();
    if (trace.SyncCount() == 0) return;
    trace.PutOnDisk(trace.DiskAt(trace.SyncEvent(rng() % trace.SyncCount()), rng));
    testing::PretendARebootSince(paths[2]);
  }

  TempDir dir_;
};

TEST_F(PowerLossTest, TornSectorsAtEverySyncLoseNoWriteThatReturned) {
  // The file starts with some records, settled on the disk.
  {
    Session s(Options(1u << 20), "POWER");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    for (int n = 0; n < 30; ++n) {
      s.Buffer() = Rec("BASE" + std::to_string(n), "0");
      ASSERT_EQ(s.Op(kOpInsert), kStatusOk);
    }
  }
  Contents base;
  {
    Session s(Options(1u << 20), "POWER");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    base = Scan(s);
  }
  const std::vector<std::string> paths = {dir_ / "POWER.DAT", dir_ / "POWER.IDX", dir_ / "POWER.JNL"};
  DiskTrace trace(paths);
  std::vector<Step> steps;
  {
    Session s(Options(1536), "POWER");
    ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
    for (Step& step : Run(trace, s, 300, 7)) {
      for (const auto& [code, payload] : base) step.after.emplace(code, payload);
      steps.push_back(std::move(step));
    }
    trace.Stop();
  }
  ASSERT_GT(trace.SyncCount(), 400u);

  std::mt19937 rng(11);
  int trials = 0, failures = 0;
  for (std::size_t n = 0; n < trace.SyncCount(); ++n) {
    const std::size_t cut = trace.SyncEvent(n);
    // The writes that returned before the cut, and the one under way.
    std::size_t done = 0;
    while (done < steps.size() && steps[done].returned <= cut) ++done;
    const Contents& before = done == 0 ? base : steps[done - 1].after;
    const Contents* under_way = done < steps.size() && steps[done].began < cut ? &steps[done].after : nullptr;
    for (int subset = 0; subset < 4; ++subset, ++trials) {
      trace.PutOnDisk(trace.DiskAt(cut, rng));
      testing::PretendARebootSince(paths[2]);
      // Every fourth time the power goes again while the open recovers, once
      // or twice.
      for (int again = 0; subset == 3 && again < 1 + n % 2; ++again) LoseThePowerWhileOpening(paths, rng);
      const std::string fault = OpenAndCheck(before, under_way);
      if (!fault.empty() && ++failures <= 5)
        ADD_FAILURE() << "power lost before sync " << n << " (event " << cut << "), " << done
                      << " writes returned: " << fault;
    }
  }
  EXPECT_EQ(failures, 0) << "of " << trials << " trials";
  std::printf("%d trials at %zu syncs of %zu writes\n", trials, trace.SyncCount(), steps.size());
}

}  // namespace
}  // namespace platform::datamanager
