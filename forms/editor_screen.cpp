/*
 * Draws the editor's fixed parts of the screen through ctx.frame.console and turns a failed open
 * of the main file into a refusal. Colours are read from the frame at each call, so a changed
 * colour shows at the next drawing. OpenMainFile hands the open to the program's own
 * OnFileOperation and then reads the outcome from frame.data.status; a failure goes through
 * MessageAndWaitKey, which waits for a key before HookResult is set.
 */
#include "forms/editor_screen.h"

#include "forms/editor_state_internal.h"
#include "frame/console_helpers.h"
#include "platform/console/console.h"

namespace forms {
namespace {

// Foreground and background settings lie side by side in the table: `first` 4 combines entries 4
// and 5, so `first` must leave room for one entry after it.
std::uint8_t PairAttr(const EditorContext& ctx, int first) {
  const auto& w = ctx.frame.chain.WindowColours;
  return platform::MakeAttr(w[static_cast<size_t>(first)], w[static_cast<size_t>(first) + 1]);
}

}  // namespace

std::uint8_t ListAttr(const EditorContext& ctx) { return PairAttr(ctx, 0); }
std::uint8_t NormalAttr(const EditorContext& ctx) { return PairAttr(ctx, 2); }
std::uint8_t FieldAttr(const EditorContext& ctx) { return PairAttr(ctx, 4); }
std::uint8_t PromptAttr(const EditorContext& ctx) { return ctx.frame.prompt_colour.attr(); }
std::uint8_t MessageAttr(const EditorContext& ctx) { return ctx.frame.message_colour.attr(); }

void DrawScreenHeader(EditorContext& ctx) {
  frame::ScreenHeader(ctx.frame);
  ctx.frame.console->SetCursor(3, 1);
}

void ClearPromptLines(EditorContext& ctx) {
  ctx.frame.console->Fill(24, 1, 2, platform::kScreenCols, ' ', NormalAttr(ctx));
  Editor(ctx).HintOn = false;
}

void ShowStatusLine(EditorContext& ctx) {
  auto& con = *ctx.frame.console;
  con.Fill(24, 1, 1, platform::kScreenCols, ' ', NormalAttr(ctx));
  con.Write(24, 1, Editor(ctx).status_line, MessageAttr(ctx));
}

void ShowCentred(EditorContext& ctx, int row, const std::string& text, std::uint8_t attr) {
  // On an 80-column screen a text of 10 characters starts at (80 - 10) / 2 + 1 = 36. A text of 100
  // would give -9 and is held at column 1.
  const int col = std::max(1, (platform::kScreenCols - static_cast<int>(text.size())) / 2 + 1);
  ctx.frame.console->Write(row, col, text, attr);
}

void MessageAndWaitKey(EditorContext& ctx, const std::string& text, bool beep) {
  auto& con = *ctx.frame.console;
  con.Fill(24, 1, 2, platform::kScreenCols, ' ', NormalAttr(ctx));
  if (beep) con.Beep();
  con.Write(25, 1, text, MessageAttr(ctx));
  ctx.keys.Wait();
  con.Fill(24, 1, 2, platform::kScreenCols, ' ', NormalAttr(ctx));
}

void Beep(EditorContext& ctx) { ctx.frame.console->Beep(); }

bool MainFileOpened(EditorContext& ctx, const std::string& logical_name) {
  const int status = ctx.frame.data.status;
  if (status == 0) return true;
  // Without its main file the program could only fail every write: say so
  // and refuse, and the editor ends.
  MessageAndWaitKey(ctx,
                    "The " + logical_name + " file cannot be opened (status " + std::to_string(status) +
                        ").  Press any key to continue.",
                    true);
  ctx.HookResult = kHookRefuse;
  return false;
}

bool OpenMainFile(EditorContext& ctx, ProgramRoutines& program, const std::string& logical_name) {
  ctx.frame.data.op = platform::kOpOpen;
  program.OnFileOperation(ctx);
  return MainFileOpened(ctx, logical_name);
}

}  // namespace forms
