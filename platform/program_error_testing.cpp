/*
 * Runs a callable and returns its ProgramError number, or 0 when nothing is thrown.
 */
#include "platform/program_error_testing.h"

#include "platform/program_error.h"

namespace platform::testing {

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace platform::testing
