// A numbered program error: thrown where a fault is found, caught by the
// program's one error trap. Statuses are return values, never exceptions.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class ProgramError : public std::runtime_error {
 public:
  explicit ProgramError(int number, const std::string& detail = "")
      : std::runtime_error(detail.empty() ? "program error " + std::to_string(number)
                                          : "program error " + std::to_string(number) + ": " + detail),
        number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Printer faults, answered by the print frame's retry.
inline constexpr int kPrinterTimeOut = 24;
inline constexpr int kPrinterDeviceFault = 25;
inline constexpr int kPrinterOutOfPaper = 27;

}  // namespace platform
