#include "reports/print_operator_keys.h"

#include "frame/console_helpers.h"
#include "platform/console/keys.h"

namespace reports {
namespace {

const std::string kSuspendKey = platform::keys::F(10);

void SuspendPrinting(frame::Frame& f, PrintFrameState& s) {
  frame::ClearAndShowMessage(f, s.continue_prompt);
  frame::FlushKeyboard(f);
  do {
    frame::WaitAnyKey(f);
    s.last_key = f.key;
  } while (s.last_key != kSuspendKey);
  ShowPrintingPrompt(f, s);
}

}  // namespace

void ShowPrintingPrompt(frame::Frame& f, PrintFrameState& s) {
  frame::ClearAndShowMessage(f, s.printing_prompt);
  frame::FlushKeyboard(f);
  f.console->Present();
}

void PollOperatorKeys(frame::Frame& f, PrintFrameState& s) {
  // The screen does not change while the report prints: the backend is
  // asked for a key without the console drawing the screen again.
  const std::optional<std::string> key = f.console->backend().PollKey();
  if (!key) return;
  s.last_key = *key;
  if (s.last_key == platform::keys::kEsc) {
    s.poll_status = kPollStop;
    s.done = true;
  } else if (s.last_key == kSuspendKey) {
    SuspendPrinting(f, s);
  }
}

}  // namespace reports
