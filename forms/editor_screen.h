// The small screen routines the editor draws with: colours from the frame,
// the two header rows, the prompt rows 24 and 25, messages.
#pragma once

#include <cstdint>
#include <string>

#include "forms/editor_context.h"

namespace forms {

// A failed insert, or a write that would give a second record the key.
inline constexpr const char* kDuplicateText =
    "Record already exists.  Duplicates not allowed.  Press <Esc> to continue.";
// A write the file refused as busy (another workstation holds it, or one of
// its locks, beyond the wait): nothing was written, the operator may try
// again.
inline constexpr const char* kBusyText = "File busy at another workstation: not written.  Press <Esc> to continue.";

std::uint8_t NormalAttr(const EditorContext& ctx);
std::uint8_t FieldAttr(const EditorContext& ctx);
std::uint8_t ListAttr(const EditorContext& ctx);
std::uint8_t PromptAttr(const EditorContext& ctx);
std::uint8_t MessageAttr(const EditorContext& ctx);

// Clears the screen and draws header rows 1 and 2 (title and company code);
// the cursor is left at row 3, column 1.
void DrawScreenHeader(EditorContext& ctx);
// Rows 24 and 25 blanked in the normal colour; the hint is over for good.
void ClearPromptLines(EditorContext& ctx);
// Row 24 blanked, then the status line in the message colour.
void ShowStatusLine(EditorContext& ctx);
// A text centred on `row` in `attr`.
void ShowCentred(EditorContext& ctx, int row, const std::string& text, std::uint8_t attr);
// Rows 24-25 cleared, the text on row 25, a key awaited.
void MessageAndWaitKey(EditorContext& ctx, const std::string& text, bool beep);
void Beep(EditorContext& ctx);
// After the open of the program's main file: true when it opened; else the
// operator is told the file cannot be opened and HookResult refuses.
bool MainFileOpened(EditorContext& ctx, const std::string& logical_name);
// Opens the program's main file through its OnFileOperation, then as
// MainFileOpened.
bool OpenMainFile(EditorContext& ctx, ProgramRoutines& program, const std::string& logical_name);
// The screen under a help or look-up window, kept in the WorkArray.
void SaveHelpScreen(EditorContext& ctx);
void RestoreHelpScreen(EditorContext& ctx);

}  // namespace forms
