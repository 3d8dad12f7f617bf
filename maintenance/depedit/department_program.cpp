/*
 * Gives the record editor its hooks for the department file and checks each default employee
 * against the employee file. OnOpenFiles binds the fields to the department record and opens both
 * files; later hooks use the employee file only while its control2 is above 0. Both files are
 * reached through the one f.data block, so the operation and key number must be set before an
 * access. HookResult carries the accept or refuse answer back to the editor.
 */
#include "maintenance/depedit/department_program.h"

#include "forms/editor_screen.h"
#include "frame/number_text.h"
#include "frame/program_startup.h"
#include "frame/records/department_record.h"
#include "frame/records/employee_record.h"
#include "platform/datamanager/data_manager.h"

namespace maintenance::depedit {
namespace {

using frame::records::DepartmentRecord;
using frame::records::EmployeeRecord;

// The name beside the default employee stands this many columns right of it.
constexpr int kNameOffset = 6;

}  // namespace

void DepartmentProgram::OnInit(forms::EditorContext& ctx) {
  ctx.frame.chain.ProgramName = "DEPEDIT";
  ctx.frame.chain.NextProgram = ctx.frame.chain.HomeProgram;
  ctx.MaxFields = kDepartmentFieldCount;
  ctx.HookResult = forms::kHookAccept;
}

void DepartmentProgram::OnOpenFiles(forms::EditorContext& ctx) {
  // When the main file does not open, no field is bound and HookResult stays as OpenMainFile left
  // it.
  if (!forms::OpenMainFile(ctx, *this, "XQDEPT")) return;
  frame::Frame& f = ctx.frame;
  ctx.RecordImage = &department.record;
  ctx.BindField(1, DepartmentRecord::department_code_field.pos, DepartmentRecord::department_code_field.width);
  ctx.BindField(2, DepartmentRecord::department_name_field.pos, DepartmentRecord::department_name_field.width);
  ctx.BindField(3, DepartmentRecord::default_employee_field.pos, DepartmentRecord::default_employee_field.width);
  DefaultEmployeeField = 3;
  f.data.op = platform::kOpOpen;
  f.data.key_number = 0;
  frame::AccessFile(f, employee, frame::kEmployeeFileRule);
  // The employee file may be absent: its open status is dropped here, and the later hooks test
  // control2 instead.
  f.data.status = 0;
  ctx.HookResult = forms::kHookAccept;
}

void DepartmentProgram::ProgramHook(forms::EditorContext& ctx) { ctx.HookResult = forms::kHookAccept; }

void DepartmentProgram::OnFieldAddMode(forms::EditorContext& ctx) { CheckDefaultEmployee(ctx); }
void DepartmentProgram::OnFieldChangeMode(forms::EditorContext& ctx) { CheckDefaultEmployee(ctx); }

void DepartmentProgram::OnBeforeSearch(forms::EditorContext& ctx) {
  ProgramHook(ctx);
  ctx.HookResult = forms::kHookAccept;
}

void DepartmentProgram::OnBeforeChange(forms::EditorContext& ctx) {
  ProgramHook(ctx);
  ctx.HookResult = forms::kHookAccept;
}

// The caller sets data.op beforehand, as OnCloseFiles does with the close operation; only the key
// number and the file are chosen here.
void DepartmentProgram::OnFileOperation(forms::EditorContext& ctx) {
  ctx.frame.data.key_number = 0;
  frame::AccessFile(ctx.frame, department, frame::kDepartmentFileRule);
}

void DepartmentProgram::OnBeforeHelp(forms::EditorContext& ctx) {
  if (ctx.CurrentField != DefaultEmployeeField) return;
  // Set before EmployeeChoices runs, since that method saves these two words and puts them back
  // after its reads.
  ctx.frame.data.control1 = employee.words.control1;
  ctx.frame.data.control2 = employee.words.control2;
  for (auto& t : ctx.lookup_texts) t.clear();
  ctx.lookup_choices = EmployeeChoices(ctx);
}

// Each employee as its code and name, in code order.
std::vector<std::string> DepartmentProgram::EmployeeChoices(forms::EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  // The help window gets EMPLOYEE's control words; the reads below must not
  // disturb them.
  const int control1 = f.data.control1, control2 = f.data.control2;
  std::vector<std::string> codes;
  if (employee.words.control2 > 0) {
    f.data.key_number = 0;
    f.data.op = platform::kOpFirst;
    // The first read uses kOpFirst and the following ones kOpNext. A status other than 0, such as
    // the end of the file, ends the list, as does the 2000th choice; an empty file gives an empty
    // list.
    while (static_cast<int>(codes.size()) < kMaxLookupChoices &&
           frame::AccessFile(f, employee, frame::kEmployeeFileRule) == 0) {
      const EmployeeRecord e(employee.record);
      codes.push_back(e.employee_code() + "  " + e.employee_name());
      f.data.op = platform::kOpNext;
    }
  }
  // Clears the status that ended the loop, so that it does not pass for an error of the look-up.
  f.data.status = 0;
  f.data.control1 = control1;
  f.data.control2 = control2;
  return codes;
}

void DepartmentProgram::OnFieldShown(forms::EditorContext& ctx) {
  if (ctx.CurrentField != DefaultEmployeeField) return;
  const auto& field = ctx.field(DefaultEmployeeField);
  if (field.Row == 0) return;
  if (frame::IsBlank(ctx.FieldValue(DefaultEmployeeField))) {
    // Overwrites the name left by the record shown before.
    ctx.frame.console->Write(field.Row, field.Column + kNameOffset, std::string(25, ' '), forms::NormalAttr(ctx));
    return;
  }
  CheckDefaultEmployee(ctx);
}

// Accepts by default, so other fields pass unchecked; ShowDefaultEmployee changes the answer only
// to refuse.
void DepartmentProgram::CheckDefaultEmployee(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  if (ctx.CurrentField == DefaultEmployeeField) ShowDefaultEmployee(ctx);
}

// Puts the field's code into the employee record as the key, reads the record with that code, and
// writes the name it then holds beside the field.
void DepartmentProgram::ShowDefaultEmployee(forms::EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  EmployeeRecord record(employee.bound_record());
  record.set_employee_code(ctx.FieldValue(ctx.CurrentField));
  // Stays like this when the employee file is not open, so every code is then refused, "000"
  // included.
  int status = platform::kStatusNotOpen;
  std::string name;
  if (employee.words.control2 > 0) {
    f.data.op = platform::kOpGetEqual;
    f.data.key_number = 0;
    status = frame::AccessFile(f, employee, frame::kEmployeeFileRule);
    // Taken whatever the status: after a failed read the record supplies the text to show, such as
    // "* Not in Employee file *" for 999.
    name = record.employee_name();
  } else {
    // No EMPLOYEE file: every code is unknown, as a failed read would say.
    const std::string code = ctx.FieldValue(ctx.CurrentField);
    name = code == "000" ? frame::kNotAssigned : frame::kNotInEmployeeFile;
  }
  // Exactly 25 characters, so a short name covers all of a longer one shown before.
  name.resize(25, ' ');
  const auto& field = ctx.field(ctx.CurrentField);
  if (field.Row != 0) f.console->Write(field.Row, field.Column + kNameOffset, name, forms::NormalAttr(ctx));
  if (status != 0) ctx.HookResult = forms::kHookRefuse;
}

void DepartmentProgram::OnCloseFiles(forms::EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  frame::Frame& f = ctx.frame;
  if (f.dm == nullptr) return;  // start-up ended before the files existed
  f.data.op = platform::kOpClose;
  if (department.words.control2 > 0) OnFileOperation(ctx);
  // Set again because the department's close has used the shared block in between.
  f.data.op = platform::kOpClose;
  if (employee.words.control2 > 0) frame::AccessFile(f, employee, frame::kEmployeeFileRule);
  f.data.status = 0;
}

}  // namespace maintenance::depedit
