// The small console and keyboard routines every program uses. They work on
// the frame's key and message variables and on the colours start-up took from
// SuiteConfig; the current colour is what Print-style output uses next.
#pragma once

#include <string_view>

#include "frame/colour_pair.h"

namespace frame {

struct Frame;

// Read keys until one is there, without echo; the key is left in f.key.
void WaitAnyKey(Frame& f);
// WaitAnyKey until Enter or Esc, with a short beep on every other key.
void WaitEnterOrEsc(Frame& f);
// Drop every key already typed.
void FlushKeyboard(Frame& f);

// NormalColour, then clear the whole screen.
void ClearScreen(Frame& f);
// NormalColour, blank lines 24 and 25, cursor to line 25 column 1, PromptColour.
void ClearBottomLines(Frame& f);

// Set the current colour (and, for FrameColour, the border colour).
void SetColour(Frame& f, ColourPair pair);
void FrameColour(Frame& f);    // SuiteConfig 62, 63 (border 66)
void ListColour(Frame& f);     // WindowColours pair 1
void NormalColour(Frame& f);   // WindowColours pair 2
void FieldColour(Frame& f);    // WindowColours pair 3
void PromptColour(Frame& f);   // SuiteConfig 71, 72
void MessageColour(Frame& f);  // SuiteConfig 73, 74

// Pairs as the routines above set them (for callers that draw directly).
ColourPair ListPair(const Frame& f);
ColourPair NormalPair(const Frame& f);
ColourPair FieldPair(const Frame& f);

// Show f.message on the cursor's current line, on the terminal at once.
void ShowMessage(Frame& f);
// ClearBottomLines, then ShowMessage: the message stands on line 25.
void ClearAndShowMessage(Frame& f);
// ClearAndShowMessage, FlushKeyboard, WaitEnterOrEsc, ClearBottomLines.
void MessageAndWait(Frame& f);
// Convenience forms that set f.message first.
void ClearAndShowMessage(Frame& f, std::string_view message);
void MessageAndWait(Frame& f, std::string_view message);

// ClearScreen, then the two header lines in the frame colours with the
// border colour, the CompanyCode and the ScreenTitle.
void ScreenHeader(Frame& f);

}  // namespace frame
