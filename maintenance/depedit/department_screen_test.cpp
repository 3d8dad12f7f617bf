/*
 * Runs the test kit's layout check over the department screen's definition text; an empty answer
 * means no complaint.
 */
#include "maintenance/depedit/department_screen.h"

#include <gtest/gtest.h>

#include "maintenance/test_kit/program_test_kit.h"

namespace maintenance::depedit {
namespace {

TEST(DepartmentScreen, EveryFieldSitsOnItsUnderscores) {
  EXPECT_EQ(maintenance::testing::CheckDefinitionLayout(kDepartmentScreen, 3), "");
}

}  // namespace
}  // namespace maintenance::depedit
