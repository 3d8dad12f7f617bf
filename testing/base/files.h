// Whole files read and written as bytes, and where the build's programs and
// the repository are.
#pragma once

#include <string>

namespace suite_testing {

// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Replaces the file with `bytes`.
void WriteFile(const std::string& path, const std::string& bytes);

// $SUITE_BIN, the build's program directory; run by hand, the bin/ beside
// the test executable's directory.
std::string BinDir();
// $SUITE_SOURCE, the repository; run by hand, the one this file is in.
std::string SourceDir();
// The suite directory of the repository (help files and the like), where
// the programs run.
std::string SuiteDir();

}  // namespace suite_testing
