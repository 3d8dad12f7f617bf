/*
 * Finds a label in screen text, skips the spaces after it and returns the characters up to the
 * next space or newline.
 */
#include "platform/runtime/error_report_testing.h"

namespace platform::testing {

std::string ReportedValue(const std::string& screen_text, const std::string& label) {
  std::size_t at = screen_text.find(label);
  if (at == std::string::npos) return "";
  at = screen_text.find_first_not_of(' ', at + label.size());
  if (at == std::string::npos) return "";
  return screen_text.substr(at, screen_text.find_first_of(" \n", at) - at);
}

}  // namespace platform::testing
