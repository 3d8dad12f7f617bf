// What a form program supplies to the RecordEditor: eighteen routines called
// at fixed points of the editor's flow. Every routine has an empty default
// that accepts (HookResult 0), so a program overrides only what it needs.
// The routines share the editor's state (EditorContext) and answer through
// its HookResult.
#pragma once

namespace forms {

class EditorContext;

// HookResult values.
inline constexpr int kHookAccept = 0;
inline constexpr int kHookRefuse = 1;
inline constexpr int kHookSecond = 2;  // refuse without a beep / write and call again

// HookCode values.
inline constexpr int kHooksEnabled = -99;
inline constexpr int kHookKeyRead = -60;
inline constexpr int kHookBeforePage = -59;
inline constexpr int kHookAfterPage = -34;
inline constexpr int kHookBeforeField = -98;
inline constexpr int kHookFieldEsc = -97;
inline constexpr int kHookPageMove = -96;
inline constexpr int kHookAfterWrite = -94;
inline constexpr int kHookAfterInsert = -93;
inline constexpr int kHookNextField = -61;
inline constexpr int kHookEditField = -55;
inline constexpr int kHookProgramKey = -54;

class ProgramRoutines {
 public:
  virtual ~ProgramRoutines() = default;

  virtual void OnInit(EditorContext& ctx);
  virtual void OnOpenFiles(EditorContext& ctx);
  virtual void ProgramHook(EditorContext& ctx);
  virtual void OnFieldAddMode(EditorContext& ctx);
  virtual void OnFieldChangeMode(EditorContext& ctx);
  virtual void OnBeforeInsert(EditorContext& ctx);
  virtual void OnBeforeSearch(EditorContext& ctx);
  virtual void OnSearchPositioned(EditorContext& ctx);
  virtual void OnMatchTest(EditorContext& ctx);
  virtual void OnBeforeChange(EditorContext& ctx);
  virtual void OnBeforeUpdate(EditorContext& ctx);
  virtual void OnBeforeDelete(EditorContext& ctx);
  // Performs ctx.frame.data.op on the main file and leaves its status in
  // ctx.frame.data.status (see the operations the editor relies on in
  // record_editor.h).
  virtual void OnFileOperation(EditorContext& ctx);
  virtual void OnErrorPreCheck(EditorContext& ctx);
  virtual void OnBeforeHelp(EditorContext& ctx);
  virtual void OnFieldShown(EditorContext& ctx);
  virtual void OnCloseFiles(EditorContext& ctx);
  virtual void OnFinish(EditorContext& ctx);
};

}  // namespace forms
