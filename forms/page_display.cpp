// Reading the definition and drawing pages and fields.
#include <algorithm>

#include "platform/runtime/screen_services.h"
#include "frame/suite_config.h"
#include "forms/editor_screen.h"
#include "forms/editor_state_internal.h"
#include "forms/record_editor.h"
#include "forms/record_editor_internal.h"
#include "platform/program_error.h"

namespace forms {

int ConfigByte(const EditorContext& ctx, int position) {
  return frame::suite_config::ByteAt(ctx.frame.chain.SuiteConfig, position);
}

// While the hook runs, HookCode holds the raised code, so a routine the hook calls that raises one
// itself returns at the first line and does not nest. Afterwards the hooks are enabled again
// whatever the hook left in HookCode.
void RaiseHook(EditorContext& ctx, int code) {
  if (ctx.HookCode != kHooksEnabled) return;
  ctx.HookCode = code;
  Editor(ctx).routines.ProgramHook(ctx);
  ctx.HookCode = kHooksEnabled;
}

// Clears the status first, so a routine that leaves it alone reports success.
int FileOperation(EditorContext& ctx, int op) {
  ctx.frame.data.op = op;
  ctx.frame.data.status = 0;
  ctx.WriteFailureShown = false;
  Editor(ctx).routines.OnFileOperation(ctx);
  if (op == platform::kOpReturnKey) ctx.frame.data.returned_key = ctx.frame.data.key_buffer;
  return ctx.frame.data.status;
}

void ReadScreenDefinition(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  DefinitionOptions options;
  options.max_fields = ctx.MaxFields;
  options.today_month = ctx.frame.today_month;
  options.today_day = ctx.frame.today_day;
  options.today_year = ctx.frame.today_year;
  options.day_first = ctx.frame.date_order == 0;
  ScreenDefinition def;
  std::string error;
  // Parsed into a local definition: on an error the exception leaves the context's definition as
  // it was.
  if (!ParseScreenDefinition(e.definition_text, options, def, error))
    throw platform::ProgramError(kBadDefinitionError, "screen definition: " + error);
  ctx.definition = std::move(def);
  ctx.frame.chain.ScreenTitle = ctx.definition.title;
  ctx.FieldCount = ctx.definition.FieldCount;
  ctx.LastPage = ctx.definition.LastPage;
  const size_t n = ctx.definition.fields.size();
  e.DuplicateValue.assign(n, std::string());
  e.SearchText.assign(n, std::string());
  // These two only grow, unlike the two above: bindings made while the files were opened, before
  // the definition was read, must survive.
  if (e.own_values.size() < n) e.own_values.resize(n);
  if (e.bindings.size() < n) e.bindings.resize(n);
  // Element 0 is skipped because fields are numbered from 1. A field of length 8 starts with eight
  // blanks.
  for (size_t i = 1; i < n; ++i) e.DuplicateValue[i].assign(static_cast<size_t>(ctx.definition.fields[i].Length), ' ');
}

void ShowTemplatePage(EditorContext& ctx) {
  // A program's own drawing replaces the header, the lines and both hook calls.
  if (ctx.DrawTemplatePage) {
    ctx.DrawTemplatePage(ctx);
    return;
  }
  RaiseHook(ctx, kHookBeforePage);
  DrawScreenHeader(ctx);
  auto& con = *ctx.frame.console;
  const auto& pages = ctx.definition.pages;
  // A page number out of range shows the nearest page: with 3 pages, 5 shows the last one, index
  // 2. The inner max keeps the upper bound at 0 when there are no pages.
  const int page = std::clamp(ctx.CurrentPage, 0, std::max(static_cast<int>(pages.size()) - 1, 0));
  if (!pages.empty()) {
    for (const std::string& line : pages[static_cast<size_t>(page)]) {
      con.Print(line, NormalAttr(ctx));
      if (con.CursorRow() < 24) con.SetCursor(con.CursorRow() + 1, 1);
    }
  }
  RaiseHook(ctx, kHookAfterPage);
}

void ShowField(EditorContext& ctx) {
  const int i = ctx.CurrentField;
  // CurrentField can be FieldCount + 1 when a pass over the fields is about to end.
  if (i < 1 || i > ctx.FieldCount) return;
  const FieldDefinition& f = ctx.field(i);
  if (f.Row == 0) return;
  // A text field with nonzero Decimals is shown as blanks over its full length, so its value does
  // not appear on the screen.
  const bool hidden = f.Type == platform::editing::kTypeText && f.Decimals != 0;
  ctx.frame.console->Write(f.Row, f.Column,
                           hidden ? std::string(static_cast<size_t>(f.Length), ' ') : ctx.FieldValue(i),
                           FieldAttr(ctx));
}

// ShowField and OnFieldShown take their field from CurrentField, so the loop sets it for each
// field and puts the old one back at the end; what the routine stores there is lost. With LastPage
// 0 the fields' page numbers are not looked at.
void ShowPageFields(EditorContext& ctx) {
  const int keep = ctx.CurrentField;
  for (int i = 1; i <= ctx.FieldCount; ++i) {
    if (ctx.LastPage == 0 || ctx.field(i).Page == ctx.CurrentPage) {
      ctx.CurrentField = i;
      ShowField(ctx);
      Editor(ctx).routines.OnFieldShown(ctx);
    }
  }
  ctx.CurrentField = keep;
}

namespace {

// Pages 0, 1 and 4 start at 1, 2001 and 8001.
int SlotStart(int page) { return 2000 * page + 1; }

void SaveToSlot(EditorContext& ctx, int slot) {
  platform::ScreenSaveService(*ctx.frame.console, ctx.frame.WorkArray, slot,
                              frame::suite_config::DisplayKind(ctx.frame.chain.SuiteConfig));
}

void RestoreFromSlot(EditorContext& ctx, int slot) {
  platform::ScreenRestoreService(*ctx.frame.console, ctx.frame.WorkArray, slot,
                                 frame::suite_config::DisplayKind(ctx.frame.chain.SuiteConfig));
}

}  // namespace

// Does nothing for a page outside 0 to 4, and RestoreScreen keeps the same range, so such a page
// is neither saved nor brought back.
void SaveScreen(EditorContext& ctx) {
  if (ctx.CurrentPage >= 0 && ctx.CurrentPage <= 4) SaveToSlot(ctx, SlotStart(ctx.CurrentPage));
}
void RestoreScreen(EditorContext& ctx) {
  if (ctx.CurrentPage >= 0 && ctx.CurrentPage <= 4) RestoreFromSlot(ctx, SlotStart(ctx.CurrentPage));
}

// The help and look-up windows keep the screen under them in slot 4001.
void SaveHelpScreen(EditorContext& ctx) { SaveToSlot(ctx, 4001); }
void RestoreHelpScreen(EditorContext& ctx) {
  RestoreFromSlot(ctx, 4001);
  ctx.frame.WorkArray[4001] = 0;
}

}  // namespace forms
