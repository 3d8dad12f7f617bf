/*
 * Builds a throwaway one-field editor context and repeats the line editor on it until the text is
 * accepted or Esc is pressed.
 */
#include "forms/prompt_field.h"

#include "forms/editor_context.h"
#include "forms/editor_state_internal.h"
#include "forms/program_routines.h"
#include "forms/record_editor_internal.h"
#include "frame/console_helpers.h"
#include "platform/editing/line_input.h"

namespace forms {

std::optional<std::string> PromptField(frame::Frame& f, const FieldDefinition& field,
                                       const std::function<bool(const std::string& text)>& accept) {
  ProgramRoutines routines;  // a prompt has no routines of its own
  EditorContext ctx(f, routines, "");
  // Field numbers start at 1, so slot 0 holds an unused blank definition and `field` becomes field
  // 1.
  ctx.definition.fields = {FieldDefinition{}, field};
  ctx.FieldCount = 1;
  ctx.CurrentField = 1;
  Editor(ctx).prompt_flag = true;
  ctx.EditText.clear();
  for (;;) {
    frame::FlushKeyboard(f);
    ctx.field_length = field.Length;
    LineEditor(ctx);
    if (ctx.ExitCode == platform::editing::kExitEsc) return std::nullopt;
    // `accept` runs only after kExitDone; other exits apart from Esc go round again.
    if (ctx.ExitCode == platform::editing::kExitDone && accept(ctx.EditText)) return ctx.EditText;
  }
}

}  // namespace forms
