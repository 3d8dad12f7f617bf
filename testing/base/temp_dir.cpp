/*
 * Makes a uniquely named directory and removes it with its contents on destruction.
 */
#include "testing/base/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace suite_testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suitetest.XXXXXX").string();
  // mkdtemp fills in the X's in place, so `pattern` then holds the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace suite_testing
