// The operator's keys while a report prints: F10 suspends the printing until
// F10 is pressed again, Esc stops it. Read once per record, without waiting.
#pragma once

#include "frame/frame.h"
#include "reports/print_frame_state.h"

namespace reports {

// Lines 24 and 25 cleared, the printing prompt on line 25, keys typed ahead
// dropped. Before the printing, and after every suspension and retry.
void ShowPrintingPrompt(frame::Frame& f, PrintFrameState& s);

// Reads at most one key, without waiting. Esc: poll status kPollStop and
// the done flag set. F10: the continue prompt, then keys are read (and
// dropped, Esc as well) until F10 comes again, then the printing prompt.
// Any other key is dropped.
void PollOperatorKeys(frame::Frame& f, PrintFrameState& s);

}  // namespace reports
