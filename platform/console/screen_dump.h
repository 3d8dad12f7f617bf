// Screen dumps: the headless backend's picture of the screen, and helpers
// that read it back for tests.
//
// A dump is "--- screen ---\n", 25 lines of 80 characters of UTF-8 text
// (NUL shown as a blank, trailing blanks kept), "--- attributes ---\n", and
// 25 lines of 80 attributes as two lower-case hex digits each. A dump file
// holds any number of dumps, one after the other.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/cp437.h"

namespace platform {

inline constexpr const char* kDumpScreenHeading = "--- screen ---";
inline constexpr const char* kDumpAttributesHeading = "--- attributes ---";

// The screen's 25 lines as UTF-8 joined by "\n" (no final "\n").
std::string ScreenText(const ScreenImage& image);

// One dump as it is appended to the dump file.
std::string ScreenDump(const ScreenImage& image);

struct DumpedScreen {
  std::vector<std::string> text;        // 25 lines of UTF-8
  std::vector<std::string> attributes;  // 25 lines of 160 hex digits
};

// Every complete dump in a dump file's contents, oldest first.
std::vector<DumpedScreen> ScreensInDump(const std::string& dump_file_contents);

// The text lines of the last dump; empty when the file holds none.
std::vector<std::string> LastScreenInDump(const std::string& dump_file_contents);

}  // namespace platform
