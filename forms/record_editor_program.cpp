#include "forms/record_editor_program.h"

#include <optional>

#include "forms/record_editor.h"
#include "frame/program_startup.h"
#include "frame/program_switch.h"

namespace forms {

int RunRecordEditorProgram(frame::Frame& f, ProgramRoutines& routines, std::string definition) {
  // The editor's state needs the console, which the runner creates: it is
  // made when first needed, by the main routine or (after an early error)
  // by the end step.
  std::optional<EditorContext> ctx;
  auto context = [&]() -> EditorContext& {
    if (!ctx) ctx.emplace(f, routines, definition);
    return *ctx;
  };
  frame::ProgramHooks hooks;
  hooks.main_routine = [&](frame::Frame&) { RecordEditorRun(context()); };
  hooks.end_step = [&](frame::Frame& frame) {
    if (RecordEditorEndStep(context())) frame::SwitchToNextProgram(frame);
  };
  hooks.error_precheck = [&](frame::Frame&) {
    if (ctx) routines.OnErrorPreCheck(*ctx);
  };
  return frame::RunProgram(f, hooks);
}

}  // namespace forms
