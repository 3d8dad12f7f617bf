/*
 * Connects the record editor to the office file: the editor calls these hooks to start, open,
 * operate and close. They share the office data file and the frame's data block, where the
 * operation is set before OnFileOperation runs it.
 */
#include "maintenance/ofcedit/office_program.h"

#include <string>

#include "forms/editor_screen.h"
#include "frame/records/office_record.h"
#include "platform/datamanager/data_manager.h"

namespace maintenance::ofcedit {

using frame::records::OfficeRecord;

void OfficeProgram::OnInit(forms::EditorContext& ctx) {
  ctx.frame.chain.ProgramName = "OFCEDIT";
  ctx.frame.chain.NextProgram = ctx.frame.chain.HomeProgram;
  ctx.MaxFields = kOfficeFieldCount;
  ctx.HookResult = forms::kHookAccept;
}

void OfficeProgram::OnOpenFiles(forms::EditorContext& ctx) {
  // After a failed open the record image and the fields stay unbound.
  if (!forms::OpenMainFile(ctx, *this, "XQOFFICE")) return;
  ctx.RecordImage = &office.record;
  ctx.BindField(1, OfficeRecord::office_code_field.pos, OfficeRecord::office_code_field.width);
  ctx.BindField(2, OfficeRecord::office_name_field.pos, OfficeRecord::office_name_field.width);
  ctx.HookResult = forms::kHookAccept;
}

void OfficeProgram::OnFileOperation(forms::EditorContext& ctx) {
  // Reset on each call, because the data block is shared through the frame.
  ctx.frame.data.key_number = 0;
  frame::AccessFile(ctx.frame, office, frame::kOfficeFileRule);
}

void OfficeProgram::OnCloseFiles(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  frame::Frame& f = ctx.frame;
  if (f.dm == nullptr || office.words.control2 <= 0) return;
  f.data.op = platform::kOpClose;
  OnFileOperation(ctx);
  // Keeps the close's status from reaching later code.
  f.data.status = 0;
}

}  // namespace maintenance::ofcedit
