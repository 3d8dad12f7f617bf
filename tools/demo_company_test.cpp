#include "tools/demo_company.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include "frame/data_access.h"
#include "suite/default_dictionary.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadTree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    files[fs::relative(entry.path(), dir).string()] = s.str();
  }
  return files;
}

class DemoCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("demo_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
  }
  void TearDown() override { fs::remove_all(base_); }
  fs::path base_;
};

TEST_F(DemoCompanyTest, TwoRunsGiveTheSameBytes) {
  ASSERT_EQ(WriteDemoCompany((base_ / "one").string()), "");
  ASSERT_EQ(WriteDemoCompany((base_ / "two").string()), "");
  const auto one = ReadTree(base_ / "one");
  const auto two = ReadTree(base_ / "two");
  EXPECT_EQ(one, two);
  for (const auto& d : suite::DefaultDictionary()) {
    EXPECT_TRUE(one.count(d.name + ".DAT")) << d.name;
    EXPECT_TRUE(one.count(d.name + ".IDX")) << d.name;
  }
}

TEST_F(DemoCompanyTest, RefusesADirectoryWithData) {
  const std::string dir = (base_ / "one").string();
  ASSERT_EQ(WriteDemoCompany(dir), "");
  EXPECT_NE(WriteDemoCompany(dir), "");
}

// The records read back through the access routines in key order.
TEST_F(DemoCompanyTest, ClientsAndJobsReadBackInKeyOrder) {
  const std::string dir = (base_ / "one").string();
  ASSERT_EQ(WriteDemoCompany(dir), "");
  platform::DataManager dm(platform::DataManager::Options{dir});
  frame::Frame f;
  f.dm = &dm;
  f.chain.DataPath = dir;
  frame::JobFiles files;
  auto count = [&](int (*routine)(frame::Frame&, frame::DataFile&), frame::DataFile& file,
                   int key_number, std::vector<std::string>* keys, int key_width) {
    f.data.op = platform::kOpOpen;
    EXPECT_EQ(routine(f, file), 0);
    int n = 0;
    f.data.key_number = key_number;
    f.data.op = platform::kOpFirst;
    while (routine(f, file) == 0 && n < 1000) {
      ++n;
      if (keys) keys->push_back(file.record.substr(0, key_width));
      f.data.op = platform::kOpNext;
    }
    f.data.op = platform::kOpClose;
    routine(f, file);
    return n;
  };
  std::vector<std::string> client_keys;
  EXPECT_GE(count(frame::OpenClientFile, files.client, 0, &client_keys, 4), 15);
  EXPECT_TRUE(std::is_sorted(client_keys.begin(), client_keys.end()));
  EXPECT_GE(count(frame::OpenEmployeeFile, files.employee, 0, nullptr, 0), 10);
  EXPECT_EQ(count(frame::OpenTaxFile, files.tax, 0, nullptr, 0), 18);
  std::vector<std::string> job_keys;
  const int jobs = count(frame::OpenJobFile, files.job, 0, &job_keys, 8);
  EXPECT_GE(jobs, 20);
  EXPECT_TRUE(std::is_sorted(job_keys.begin(), job_keys.end()));
  EXPECT_EQ(count(frame::OpenSharedJobFile, files.shared_job, 0, nullptr, 0), jobs + 3);
  // The second key of JOB: account executive order, jobs of one executive in job order.
  std::vector<std::string> by_executive;
  EXPECT_EQ(count(frame::OpenJobFile, files.job, 1, &by_executive, 11), jobs);
  for (auto& k : by_executive) k = k.substr(8, 3) + k.substr(0, 8);
  EXPECT_TRUE(std::is_sorted(by_executive.begin(), by_executive.end()));
  EXPECT_EQ(by_executive.front().substr(0, 3), "000");
}

}  // namespace
}  // namespace tools
