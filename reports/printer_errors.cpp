/*
 * Runs printer output under a retry loop: a printer fault becomes a message, and the operator's
 * key decides between another attempt and an exception that ends printing.
 */
#include "reports/printer_errors.h"

#include "frame/console_helpers.h"
#include "frame/number_text.h"
#include "platform/console/keys.h"
#include "reports/print_operator_keys.h"

namespace reports {

bool IsPrinterError(int number) {
  return number == platform::kPrinterTimeOut || number == platform::kPrinterDeviceFault ||
         number == platform::kPrinterOutOfPaper;
}

void RetryPrinterError(frame::Frame& f, PrintFrameState& s, const std::function<void()>& output) {
  for (;;) {
    try {
      output();
      return;
    } catch (const PrinterGaveUp&) {
      // PrinterGaveUp is itself a ProgramError with a printer fault number, so without this clause
      // a nested retry would ask the operator again.
      throw;
    } catch (const platform::ProgramError& e) {
      if (!IsPrinterError(e.number())) throw;
      const std::string& message = f.chain.PrinterMessage;
      frame::MessageAndWait(f, frame::IsBlank(message) ? kDefaultPrinterMessage : message);
      if (f.key == platform::keys::kEsc) throw PrinterGaveUp(e.number(), "printing given up");
      ShowPrintingPrompt(f, s);
    }
  }
}

}  // namespace reports
