// The answer to a printer fault: the operator is shown PrinterMessage and
// chooses to try again (Enter) or to give up (Esc).
#pragma once

#include <functional>

#include "frame/frame.h"
#include "platform/program_error.h"
#include "reports/print_frame_state.h"

namespace reports {

// The faults of "LPT1:" the retry answers: 24 time-out, 25 device fault,
// 27 out of paper.
bool IsPrinterError(int number);

// Shown in place of an empty PrinterMessage, so the operator is never left
// at a blank line not knowing which key is wanted.
inline constexpr const char* kDefaultPrinterMessage =
    "Printer not ready.  Press <Enter> to try again or <Esc> to stop printing.";

// The operator gave up on a printer fault. The program goes to its error
// exit without a fatal-error report.
class PrinterGaveUp : public platform::ProgramError {
 public:
  using platform::ProgramError::ProgramError;
};

// RetryPrinterError: runs `output`; on a printer fault shows PrinterMessage
// (MessageAndWait: lines 24 and 25 cleared, the message on line 25, keys
// typed ahead dropped, Enter or Esc awaited with a beep on every other key).
// Enter: the printing prompt again, then `output` again (a further fault
// starts the same dialogue). Esc: PrinterGaveUp. Any other error passes.
void RetryPrinterError(frame::Frame& f, PrintFrameState& s, const std::function<void()>& output);

}  // namespace reports
