/*
 * Checks that StartRefusal ties FILECOPY, and not another program, to a copy list named after the
 * company code. The one case runs in a temporary data directory, first without the list and then
 * with it.
 */
#include "tools/program_list.h"

#include <gtest/gtest.h>

#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace tools {
namespace {

const SuiteProgram& Program(const std::string& name) {
  for (const SuiteProgram& p : SuitePrograms())
    if (p.name == name) return p;
  // Throwing ends the test at a misspelt name, since there is no row to refer to.
  throw std::runtime_error("no program " + name);
}

TEST(StartRefusal, FileCopyStartsOnlyWithItsCopyListInTheDataDirectory) {
  suite_testing::TempDir data;
  SuiteSettings s;
  s.data_directory = data.path();
  s.suite_config = DefaultSuiteConfig();
  s.suite_config.replace(1, 3, "ABC");  // the company code, SuiteConfig 2-4
  EXPECT_EQ(StartRefusal(Program("FILECOPY"), s),
            "FILECOPY needs its copy list QRXCOPY.ABC in the data directory; there is none.");
  EXPECT_EQ(StartRefusal(Program("JOBPURGE"), s), "");
  // Only the file's presence matters to StartRefusal, which does not read the contents.
  suite_testing::WriteFile(data / "QRXCOPY.ABC", "A.DAT,B.DAT,1\r\n");
  EXPECT_EQ(StartRefusal(Program("FILECOPY"), s), "");
}

}  // namespace
}  // namespace tools
