// The RecordEditor: the whole run of a form program over its main file.
//
// A program builds an EditorContext over its Frame, its ProgramRoutines and
// its definition text, and runs RecordEditorMain under the frame's error
// trap; the error trap continues at RecordEditorEndStep (record_editor_program.h
// does both). When and how the editor calls the program's routines, and what
// it relies on from OnFileOperation, is in program_routines.h.
#pragma once

#include <string>

#include "forms/editor_context.h"

namespace forms {

// --- main flow --------------------------------------------------------------
// Initialise, OnInit, open the files, read the definition, run the command
// loop (or the single-record edit). Returns when the run is over; then the
// caller runs RecordEditorEndStep. A definition that is not valid raises
// program error kBadDefinitionError with the reader's message.
void RecordEditorRun(EditorContext& ctx);
// Close the help file, OnCloseFiles, OnFinish; "Loading next program." when
// NextProgram is set. Returns true when the caller is to switch to
// NextProgram (false: end the program).
bool RecordEditorEndStep(EditorContext& ctx);
// Both, in order. Returns what RecordEditorEndStep returned.
bool RecordEditorMain(EditorContext& ctx);

inline constexpr int kBadDefinitionError = 244;

// --- pages and fields: what a routine may draw -------------------------------
void ShowTemplatePage(EditorContext& ctx);
// Every field of the current page (all of them with one page), each followed
// by OnFieldShown; the current field is kept.
void ShowPageFields(EditorContext& ctx);
// The current field at its place.
void ShowField(EditorContext& ctx);
// SuiteConfig's byte at a 1-based position.
int ConfigByte(const EditorContext& ctx, int position);

}  // namespace forms
