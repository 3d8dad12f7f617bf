#include "maintenance/empedit/employee_program.h"

#include <string>

#include "forms/editor_screen.h"
#include "forms/record_editor.h"
#include "frame/number_text.h"
#include "frame/program_startup.h"
#include "frame/records/pb_control_record.h"
#include "maintenance/empedit/employee_rates.h"
#include "platform/datamanager/data_manager.h"

namespace maintenance::empedit {
namespace {

void ShowFieldNumber(forms::EditorContext& ctx, int field) {
  const int keep = ctx.CurrentField;
  ctx.CurrentField = field;
  forms::ShowField(ctx);
  ctx.CurrentField = keep;
}

bool DefinitionRead(const forms::EditorContext& ctx) { return ctx.FieldCount >= kHoursField; }

}  // namespace

void EmployeeProgram::OnInit(forms::EditorContext& ctx) {
  if (!initialised_) {
    initialised_ = true;
    ctx.frame.chain.ProgramName = "EMPEDIT";
    ctx.frame.chain.NextProgram = ctx.frame.chain.HomeProgram;
    ctx.MaxFields = kFieldCount;
    // Called again once the definition is read, to give the hours field the
    // standard hours as its default (the field table does not exist before).
    ctx.RepeatInit = 1;
    ctx.HookResult = forms::kHookAccept;
    return;
  }
  // The repeated call leaves HookResult as the opening left it, so that a
  // run whose files did not open still ends.
  if (DefinitionRead(ctx)) ctx.field(kHoursField).Default = frame::NumberText(StandardHours);
}

void EmployeeProgram::OnOpenFiles(forms::EditorContext& ctx) {
  if (!forms::OpenMainFile(ctx, *this, "EMPLOYEE")) return;
  ctx.RecordImage = &employee.record;
  for (int i = 1; i <= kFieldCount; ++i) {
    const auto place = EmployeeFieldPlace(i);
    ctx.BindField(i, place.pos, place.width);
  }
  ctx.HookResult = forms::kHookAccept;
  ReadStandardHours(ctx);
}

void EmployeeProgram::ReadStandardHours(forms::EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  f.data.key_number = 0;
  f.data.op = platform::kOpOpen;
  frame::AccessFile(f, pb_control, frame::kPbControlFileRule);
  std::string standard;
  if (f.data.status == 0 && pb_control.words.control2 > 0) {
    f.data.op = platform::kOpFirst;
    if (frame::AccessFile(f, pb_control, frame::kPbControlFileRule) == 0)
      standard = frame::records::PbControlRecord(pb_control.bound_record()).standard_hours();
    f.data.op = platform::kOpClose;
    frame::AccessFile(f, pb_control, frame::kPbControlFileRule);
  }
  f.data.status = 0;
  StandardHours = StandardHoursFromControl(standard);
  WorkingHours = StandardHours;
}

void EmployeeProgram::SetHoursField(forms::EditorContext& ctx, double hours) {
  ctx.SetFieldValue(kHoursField, frame::NumberText(hours));
  ShowFieldNumber(ctx, kHoursField);
}

void EmployeeProgram::ProgramHook(forms::EditorContext& ctx) {
  // A new record: its costs start from the standard hours.
  WorkingHours = StandardHours;
  rate_edit = {};
  SetHoursField(ctx, StandardHours);
  ctx.HookResult = forms::kHookAccept;
}

void EmployeeProgram::DeriveRates(forms::EditorContext& ctx) {
  const int field = ctx.CurrentField;
  const RateDerivation d = DeriveEmployeeRates(employee_record(), field, WorkingHours, rate_edit);
  for (int changed : d.changed) ShowFieldNumber(ctx, changed);
  if (d.amount_refused) forms::Beep(ctx);
  ctx.CurrentField = field;
}

void EmployeeProgram::OnFieldAddMode(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  DeriveRates(ctx);
}

void EmployeeProgram::OnFieldChangeMode(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  DeriveRates(ctx);
}

void EmployeeProgram::OnBeforeChange(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  rate_edit = {};
  // The record's own hours, never those of the record edited before it.
  const std::string hours = ctx.FieldValue(kHoursField);
  if (frame::IsBlank(hours)) {
    WorkingHours = StandardHours;
    SetHoursField(ctx, StandardHours);
  } else {
    WorkingHours = HoursFromField(hours);
  }
}

void EmployeeProgram::OnFileOperation(forms::EditorContext& ctx) {
  ctx.frame.data.key_number = 0;
  frame::AccessFile(ctx.frame, employee, frame::kEmployeeFileRule);
}

void EmployeeProgram::OnCloseFiles(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  frame::Frame& f = ctx.frame;
  if (f.dm == nullptr) return;  // start-up ended before the files existed
  if (employee.words.control2 > 0) {
    f.data.op = platform::kOpClose;
    OnFileOperation(ctx);
  }
  frame::ResetDataManager(f);  // and whatever else is still open
}

}  // namespace maintenance::empedit
