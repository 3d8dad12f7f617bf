/*
 * Reads and writes files in binary mode, so bytes pass unchanged, and finds directories from the
 * environment first, then from a known path.
 */
#include "testing/base/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace suite_testing {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string BinDir() {
  if (const char* d = std::getenv("SUITE_BIN"); d && *d) return d;
  std::error_code ec;
  // Two levels up from the executable: /b/tests/x gives /b/bin.
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
}

std::string SourceDir() {
  if (const char* d = std::getenv("SUITE_SOURCE"); d && *d) return d;
  // Three steps up: from testing/base/files.cpp to testing/base, testing, then the root.
  return fs::path(__FILE__).parent_path().parent_path().parent_path().string();  // testing/base/
}

std::string SuiteDir() { return SourceDir() + "/suite"; }

}  // namespace suite_testing
