/*
 * Checks that the compiled-in screen definition parses and places its 15 fields exactly on their
 * underscore runs.
 */
#include "maintenance/empedit/employee_screen.h"

#include <gtest/gtest.h>

#include "maintenance/test_kit/program_test_kit.h"

namespace maintenance::empedit {
namespace {

TEST(EmployeeScreen, EveryFieldSitsOnItsUnderscores) {
  EXPECT_EQ(maintenance::testing::CheckDefinitionLayout(kEmployeeScreen, 15), "");
}

}  // namespace
}  // namespace maintenance::empedit
