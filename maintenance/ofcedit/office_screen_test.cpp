/*
 * Checks that both office fields lie on the underscores drawn for them; an empty result means they
 * do.
 */
#include "maintenance/ofcedit/office_screen.h"

#include <gtest/gtest.h>

#include "maintenance/test_kit/program_test_kit.h"

namespace maintenance::ofcedit {
namespace {

TEST(OfficeScreen, EveryFieldSitsOnItsUnderscores) {
  EXPECT_EQ(maintenance::testing::CheckDefinitionLayout(kOfficeScreen, 2), "");
}

}  // namespace
}  // namespace maintenance::ofcedit
