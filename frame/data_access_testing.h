// A test fixture over a fresh, empty data directory of its own: a
// DataManager on it and a Frame that reaches it, with a blank suite
// configuration. Header only, so that any folder's tests can use it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "platform/datamanager/data_manager.h"
#include "testing/base/temp_dir.h"

namespace frame {

class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dm_ = std::make_unique<platform::DataManager>(platform::DataManager::Options{dir_});
    f_.dm = dm_.get();
    f_.chain.DataPath = dir_;
    f_.chain.SuiteConfig = std::string(400, ' ');
  }
  void TearDown() override {
    f_.dm = nullptr;
    dm_.reset();
  }
  // Positions in the suite configuration are 1-based.
  void SetConfig(int position, char c) { f_.chain.SuiteConfig[static_cast<std::size_t>(position - 1)] = c; }
  // One access routine called with the operation and key number.
  int Run(int (*routine)(Frame&, DataFile&), DataFile& file, int op, int key_number = 0) {
    f_.data.op = op;
    f_.data.key_number = key_number;
    return routine(f_, file);
  }
  // The template with a file's rule, called the same way.
  int Run(const FileRule& rule, DataFile& file, int op, int key_number = 0) {
    f_.data.op = op;
    f_.data.key_number = key_number;
    return AccessFile(f_, file, rule);
  }

  suite_testing::TempDir temp_;
  const std::string dir_ = temp_.path();
  std::unique_ptr<platform::DataManager> dm_;
  Frame f_;
};

}  // namespace frame
