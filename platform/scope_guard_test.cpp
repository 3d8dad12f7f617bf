#include "platform/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// The guard undoes work that did not complete, and only that; its own
// failure never replaces the error that ended the work.
TEST(ScopeGuard, UndoesOnlyWorkThatDidNotComplete) {
  std::string undone;
  {
    ScopeGuard undo([&] { undone += "a"; });
    undo.Dismiss();  // the work completed
  }
  EXPECT_EQ(undone, "");
  try {
    ScopeGuard undo([&] { undone += "b"; });
    throw std::runtime_error("the work");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the work");
  }
  EXPECT_EQ(undone, "b");
  try {
    ScopeGuard undo([] { throw std::logic_error("the clean-up"); });
    throw std::runtime_error("the work");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "the work");
  }
  Quietly([] { throw std::logic_error("a clean-up step"); });  // dropped
}

}  // namespace
}  // namespace platform
