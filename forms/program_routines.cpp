/*
 * Holds the behaviour of a form program that overrides nothing. Routines that give an answer write
 * kHookAccept instead of leaving HookResult alone, so a refusal from an earlier step does not
 * linger. The notification routines have empty bodies and leave HookResult as they find it.
 */
#include "forms/program_routines.h"

#include "forms/editor_context.h"

namespace forms {

void ProgramRoutines::OnInit(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnOpenFiles(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
// RaiseHook ends in this call, so with this default raising a hook also resets HookResult to
// accept.
void ProgramRoutines::ProgramHook(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnFieldAddMode(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnFieldChangeMode(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnBeforeInsert(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnBeforeSearch(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnSearchPositioned(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnMatchTest(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnBeforeChange(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnBeforeUpdate(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
void ProgramRoutines::OnBeforeDelete(EditorContext& ctx) { ctx.HookResult = kHookAccept; }
// Reports success without touching a file, so a program with a real main file has to override it.
void ProgramRoutines::OnFileOperation(EditorContext& ctx) { ctx.frame.data.status = 0; }
void ProgramRoutines::OnErrorPreCheck(EditorContext& ctx) {}
void ProgramRoutines::OnBeforeHelp(EditorContext& ctx) {}
void ProgramRoutines::OnFieldShown(EditorContext& ctx) {}
void ProgramRoutines::OnCloseFiles(EditorContext& ctx) {}
void ProgramRoutines::OnFinish(EditorContext& ctx) {}

}  // namespace forms
