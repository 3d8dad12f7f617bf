#include "frame/console_helpers.h"

#include "frame/frame.h"
#include "platform/console/keys.h"
#include "platform/runtime/screen_services.h"

namespace frame {

void WaitAnyKey(Frame& f) { f.key = f.console->WaitKey(); }

void WaitEnterOrEsc(Frame& f) {
  for (;;) {
    WaitAnyKey(f);
    if (f.key == platform::keys::kEnter || f.key == platform::keys::kEsc) return;
    f.console->Beep();
  }
}

// Keys typed ahead are dropped by the console itself; reading them here
// would, headless, eat the script that is typed later.
void FlushKeyboard(Frame& f) { f.console->FlushKeys(); }

void ClearScreen(Frame& f) {
  NormalColour(f);
  f.console->Clear(f.current_colour.attr());
}

void ClearBottomLines(Frame& f) {
  NormalColour(f);
  f.console->Write(24, 1, f.blank_line, f.current_colour.attr());
  f.console->Write(25, 1, f.blank_line, f.current_colour.attr());
  f.console->SetCursor(25, 1);
  PromptColour(f);
}

void SetColour(Frame& f, ColourPair pair) { f.current_colour = pair; }

ColourPair ListPair(const Frame& f) { return {f.chain.WindowColours[0], f.chain.WindowColours[1]}; }
ColourPair NormalPair(const Frame& f) { return {f.chain.WindowColours[2], f.chain.WindowColours[3]}; }
ColourPair FieldPair(const Frame& f) { return {f.chain.WindowColours[4], f.chain.WindowColours[5]}; }

// The border colour has no cell of its own on this console; it is kept in
// the frame and handed to the header.
void FrameColour(Frame& f) { SetColour(f, f.frame_colour); }
void ListColour(Frame& f) { SetColour(f, ListPair(f)); }
void NormalColour(Frame& f) { SetColour(f, NormalPair(f)); }
void FieldColour(Frame& f) { SetColour(f, FieldPair(f)); }
void PromptColour(Frame& f) { SetColour(f, f.prompt_colour); }
void MessageColour(Frame& f) { SetColour(f, f.message_colour); }

// A message often stands while the program works ("Searching..."): it is
// shown at once, not at the next key read.
void ShowMessage(Frame& f) {
  platform::RowMessageService(*f.console, f.console->CursorRow(), f.message, f.current_colour.attr());
  f.console->Present();
}

void ClearAndShowMessage(Frame& f) {
  ClearBottomLines(f);
  ShowMessage(f);
}

void MessageAndWait(Frame& f) {
  ClearAndShowMessage(f);
  FlushKeyboard(f);
  WaitEnterOrEsc(f);
  ClearBottomLines(f);
}

void ClearAndShowMessage(Frame& f, std::string_view message) {
  f.message = std::string(message);
  ClearAndShowMessage(f);
}

void MessageAndWait(Frame& f, std::string_view message) {
  f.message = std::string(message);
  MessageAndWait(f);
}

void ScreenHeader(Frame& f) {
  ClearScreen(f);
  platform::HeaderService(*f.console, f.frame_colour.fg, f.frame_colour.bg, f.border_colour, f.CompanyCode,
                          f.chain.ScreenTitle);
}

}  // namespace frame
