// EMPEDIT, the employee program: the RecordEditor over the EMPLOYEE file with
// these routines. The program's own work is the hours-per-year default from
// the production-billing control record and the rates derived as fields are
// accepted (employee_rates.h).
#pragma once

#include "forms/editor_context.h"
#include "forms/program_routines.h"
#include "frame/data_access.h"
#include "frame/records/employee_record.h"
#include "maintenance/empedit/employee_rates.h"

namespace maintenance::empedit {

class EmployeeProgram : public forms::ProgramRoutines {
 public:
  void OnInit(forms::EditorContext& ctx) override;
  void OnOpenFiles(forms::EditorContext& ctx) override;
  void ProgramHook(forms::EditorContext& ctx) override;
  void OnFieldAddMode(forms::EditorContext& ctx) override;
  void OnFieldChangeMode(forms::EditorContext& ctx) override;
  void OnBeforeChange(forms::EditorContext& ctx) override;
  void OnFileOperation(forms::EditorContext& ctx) override;
  void OnCloseFiles(forms::EditorContext& ctx) override;

  frame::records::EmployeeRecord employee_record() {
    return frame::records::EmployeeRecord(employee.bound_record());
  }

  frame::DataFile employee;    // the main file
  frame::DataFile pb_control;  // read once at start for the standard hours
  // The production-billing control record's standard hours (1620 when it
  // has none), the default of every record's hours.
  double StandardHours = 1620;
  // The hours per year the costs of the record being edited are derived with.
  double WorkingHours = 1620;
  // What the derivations of the edit in progress left for its later steps.
  RateEdit rate_edit;

 private:
  bool initialised_ = false;
  void ReadStandardHours(forms::EditorContext& ctx);
  void DeriveRates(forms::EditorContext& ctx);
  void SetHoursField(forms::EditorContext& ctx, double hours);
};

}  // namespace maintenance::empedit
