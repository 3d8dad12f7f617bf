/*
 * Runs NetFileService over a table of names, with and without the final byte 0, and compares the
 * status of each.
 */
#include "platform/files/net_file_service.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/io/file_errors.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

TEST(NetFileService, AFileThereIsMadeWholeAnythingElseIsADosCode) {
  suite_testing::TempDir dir;
  suite_testing::WriteFile(dir / "DONE.DAT", "records");
  // In these names / binds tighter than +, so the byte 0 is appended to the joined path.
  const struct {
    std::string name;
    int status;
  } cases[] = {
      {dir / "DONE.DAT" + std::string(1, '\0'), io::kDosOk},
      {dir / "DONE.DAT", io::kDosOk},  // without its final byte 0
      {dir / "NONE.DAT" + std::string(1, '\0'), io::kDosFileNotFound},
      {dir / "DONE.DAT/X.DAT" + std::string(1, '\0'), io::kDosPathNotFound},  // a file on the way
      {std::string(1, '\0'), io::kDosFileNotFound},
      {dir / "DONE" + std::string(1, '\0') + ".DAT", io::kDosFileNotFound},  // a 0 inside the name
  };
  for (const auto& c : cases) {
    // -1 matches no expected code, so a call that left status unset would fail.
    int status = -1;
    NetFileService(c.name, status);
    EXPECT_EQ(status, c.status) << c.name;
  }
}

}  // namespace
}  // namespace platform
