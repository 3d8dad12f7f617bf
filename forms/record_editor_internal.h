// The RecordEditor's own routines: its command loops, the field editor, the
// search and the writes, and the helpers its parts share. Only the form
// engine's files include this header; a program reaches the editor through
// record_editor.h and its ProgramRoutines.
#pragma once

#include <string>

#include "forms/editor_context.h"

namespace forms {

// Reads the definition text into the tables (FieldCount, LastPage, the
// tables, the duplicate values, ScreenTitle).
void ReadScreenDefinition(EditorContext& ctx);

void SaveScreen(EditorContext& ctx);
void RestoreScreen(EditorContext& ctx);

// --- commands -------------------------------------------------------------
void NoRecordCommandLoop(EditorContext& ctx);
void RecordShownLoop(EditorContext& ctx);
void AddRecordLoop(EditorContext& ctx);
void DeleteRecord(EditorContext& ctx);
void GeneralHelp(EditorContext& ctx);

// --- field editor ---------------------------------------------------------
// One pass over the fields; HookResult 1 when it ended with Esc.
void EditFields(EditorContext& ctx);
// The line-editor driver on ctx.EditText at the current field's place.
void LineEditor(EditorContext& ctx);
// Checks ctx.EditText for the current field; sets HookResult.
void ValidateField(EditorContext& ctx);
// Loads the current field's settings into the edit words.
void LoadFieldSettings(EditorContext& ctx);
void ShowHelp(EditorContext& ctx);

// --- search and update ----------------------------------------------------
void SearchAndShow(EditorContext& ctx);
void RunSearch(EditorContext& ctx);
void NextOrSearchNext(EditorContext& ctx, int direction);
void ChangeRecordLoop(EditorContext& ctx);
void RetryWriteOnConflict(EditorContext& ctx);
void SavePosition(EditorContext& ctx);
void ReadByPosition(EditorContext& ctx);

// --- helpers shared by the editor's parts ---------------------------------
// Performs op on the main file through OnFileOperation; returns the status.
int FileOperation(EditorContext& ctx, int op);
// Raises hook `code` when hooks are enabled.
void RaiseHook(EditorContext& ctx, int code);

}  // namespace forms
