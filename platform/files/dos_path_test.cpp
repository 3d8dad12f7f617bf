/*
 * Pins down how DOS names become host paths and which names and paths the checks refuse. The name
 * tests are pure string checks, while the PathStaysInside tests need real directories and a link,
 * since resolving follows what exists on disk.
 */
#include "platform/files/dos_path.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "testing/base/temp_dir.h"
#include <unistd.h>

namespace platform {
namespace {

TEST(HostPath, MapsDosNames) {
  struct Case {
    std::string_view dos;
    std::string_view host;
  } const cases[] = {
      {"JOB.DAT", "JOB.DAT"},
      {"DATA\\JOB.DAT", "DATA/JOB.DAT"},
      {"\\SUITE\\DATA\\REPORT.ABC", "/SUITE/DATA/REPORT.ABC"},
      {"C:\\SUITE\\XQIDX.DAT", "/SUITE/XQIDX.DAT"},
      {"c:REPORT.ABC", "REPORT.ABC"},
      {"data/Mixed.Case", "data/Mixed.Case"},  // no case folding
      {"SORTKEY.   ", "SORTKEY.   "},          // a blank company code stays blank
      {"", ""},
      {"1:NAME", "1:NAME"},  // not a drive letter
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
}

TEST(HostPath, KeepsHighAndZeroBytes) {
  // The literal is split before B because B is a hex digit and would otherwise be read as part of
  // the \xFF escape.
  const std::string name("A\xE9\xFF" "B", 4);
  EXPECT_EQ(HostPath(name), name);
}

TEST(SafeNames, BaseNames) {
  EXPECT_TRUE(IsSafeBaseName("REPORT1"));
  EXPECT_TRUE(IsSafeBaseName("a"));
  EXPECT_TRUE(IsSafeBaseName("ABCDEFGH"));
  EXPECT_FALSE(IsSafeBaseName("ABCDEFGHI"));
  EXPECT_FALSE(IsSafeBaseName(""));
  EXPECT_FALSE(IsSafeBaseName("AB.C"));
  EXPECT_FALSE(IsSafeBaseName(".."));
  EXPECT_FALSE(IsSafeBaseName("A B"));
  EXPECT_FALSE(IsSafeBaseName("..\\X"));
  EXPECT_FALSE(IsSafeBaseName("/etc"));
  // The explicit length keeps the NUL and the B; built from the plain literal, the string would be
  // just "A" and pass.
  EXPECT_FALSE(IsSafeBaseName(std::string("A\0B", 3)));
  EXPECT_FALSE(IsSafeBaseName("\xC7" "A"));
  EXPECT_TRUE(IsSafeBaseName("ABCDEFGHIJ", 10));
}

TEST(SafeNames, NamesWithExtension) {
  struct Case {
    std::string_view name;
    bool safe;
  } const cases[] = {
      {"REPORT", true},   {"REPORT.ABC", true}, {"R.A", true},      {"REPORT.", false},
      {".ABC", false},    {"A.ABCD", false},    {"A.B.C", false},   {"A.B/C", false},
      {"C:X", false},     {"A..B", false},      {"ABCDEFGHI.A", false}, {"A.   ", false},
  };
  // The split is at the first dot, so "A.B.C" has the extension "B.C", refused for its own dot.
  // "A.   " fails because blanks are neither letters nor digits.
  for (const Case& c : cases) EXPECT_EQ(IsSafeFileName(c.name), c.safe) << c.name;
}

TEST(PathStaysInside, ResolvesDotsAndLinks) {
  const suite_testing::TempDir temp;
  const std::filesystem::path root = temp.path();
  std::filesystem::create_directories(root / "data");
  std::filesystem::create_directories(root / "data2");
  // The link leads back to root, so data/up/data2/X resolves to data2/X, outside data although its
  // text starts with data.
  std::filesystem::create_directory_symlink(root, root / "data" / "up");
  const std::string data = (root / "data").string();
  EXPECT_TRUE(PathStaysInside(data + "/REPORT.ABC", data));
  EXPECT_TRUE(PathStaysInside(data + "/new/deeper/X", data));
  EXPECT_TRUE(PathStaysInside(data, data));
  // sub does not exist, yet ".." still folds it away. The "/" ending the directory adds an empty
  // last component, which the comparison has to skip.
  EXPECT_TRUE(PathStaysInside(data + "/sub/../X", data + "/"));
  EXPECT_FALSE(PathStaysInside(data + "/../X", data));
  EXPECT_FALSE(PathStaysInside((root / "data2" / "X").string(), data));  // a prefix is not a parent
  EXPECT_FALSE(PathStaysInside(data + "/up/data2/X", data));             // a link leading out
  EXPECT_FALSE(PathStaysInside("/etc/passwd", data));
  EXPECT_FALSE(PathStaysInside("", data));
  std::filesystem::remove_all(root);
}

TEST(PathStaysInside, RelativeToCurrentDirectory) {
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_TRUE(PathStaysInside("REPORT.ABC", cwd));
  // "." and the relative name are both resolved against the current directory, so they compare as
  // absolute paths.
  EXPECT_TRUE(PathStaysInside("REPORT.ABC", "."));
  EXPECT_FALSE(PathStaysInside("../REPORT.ABC", "."));
}

}  // namespace
}  // namespace platform
