// JOBEDIT, the job program: the RecordEditor over the JOB file with these
// routines. Around the job it reads the client, employee, tax table and
// production-billing files, and keeps the job's dependent records (client's
// next job number, invoice text, secondary job record, tickets, estimate).
#pragma once

#include <optional>
#include <string>

#include "forms/editor_context.h"
#include "forms/program_routines.h"
#include "maintenance/jobedit/jobedit_billing_checks.h"
#include "maintenance/jobedit/jobedit_dependents.h"
#include "maintenance/jobedit/jobedit_files.h"
#include "maintenance/jobedit/jobedit_tax_table.h"

namespace maintenance::jobedit {

// The program's working state for the run.
struct JobProgramState {
  TaxTable taxes;  // TaxSlotNames; taxes.loaded = TaxTableLoaded
  BillingPeriod period;
  bool JobTicketOption = false;
  bool EstimateOption = false;
  bool RemoveTicketsOnClose = false;
  // The change in progress. A new job has no earlier status: the status
  // rules compare it with "" (never with a job changed earlier in the run).
  std::string StatusBeforeChange;
  std::string RecordBeforeChange;
  bool StatusStopDone = false;
  // The dependent changes planned before the job's write, applied with it.
  std::optional<DependentPlan> pending;
  // The invoice-format chooser.
  int chooser_item = 0;
  bool chooser_f1 = false;
};

class JobProgram : public forms::ProgramRoutines {
 public:
  void OnInit(forms::EditorContext& ctx) override;
  void OnOpenFiles(forms::EditorContext& ctx) override;
  void OnCloseFiles(forms::EditorContext& ctx) override;
  void ProgramHook(forms::EditorContext& ctx) override;
  void OnFieldAddMode(forms::EditorContext& ctx) override;
  void OnFieldChangeMode(forms::EditorContext& ctx) override;
  void OnBeforeInsert(forms::EditorContext& ctx) override;
  void OnBeforeSearch(forms::EditorContext& ctx) override;
  void OnSearchPositioned(forms::EditorContext& ctx) override;
  void OnMatchTest(forms::EditorContext& ctx) override;
  void OnBeforeChange(forms::EditorContext& ctx) override;
  void OnBeforeUpdate(forms::EditorContext& ctx) override;
  void OnBeforeDelete(forms::EditorContext& ctx) override;
  void OnFinish(forms::EditorContext& ctx) override;
  void OnFileOperation(forms::EditorContext& ctx) override;
  void OnErrorPreCheck(forms::EditorContext& ctx) override;
  void OnBeforeHelp(forms::EditorContext& ctx) override;
  void OnFieldShown(forms::EditorContext& ctx) override;

  JobFiles files;
  JobProgramState state;

 private:
  frame::records::JobRecord job() { return files.job_record(); }
  void AfterJobField(forms::EditorContext& ctx);
  void PrepareNewJob(forms::EditorContext& ctx);
  void LoadTaxTable(forms::EditorContext& ctx);
  void SetTaxFieldTypes(forms::EditorContext& ctx);
  void TaxFlagsToFields(forms::EditorContext& ctx);
  void PackTaxFlags(forms::EditorContext& ctx);
  void BlankDisabledTaxFlags(forms::EditorContext& ctx);
  void ClearBlankDefaults(forms::EditorContext& ctx);
  void ClearTextFields(forms::EditorContext& ctx);
  void ResetMarkupField(forms::EditorContext& ctx);
  JobWrite CurrentWrite(forms::EditorContext& ctx);

  bool ShowClientAndTaxRules(forms::EditorContext& ctx);
  void DefaultsFromClient(forms::EditorContext& ctx, bool client_found);
  void ShowEmployeeName(forms::EditorContext& ctx);
  void ShowInvoiceToClient(forms::EditorContext& ctx);
  void EnableAmountField(forms::EditorContext& ctx, int code_field, int amount_field);
  void CheckStatusField(forms::EditorContext& ctx);
  void CheckCompletionDate(forms::EditorContext& ctx);
  void CheckOpenPOs(forms::EditorContext& ctx);
  void EnableTextPrintWhen(forms::EditorContext& ctx);
  std::vector<std::string> JobBillingRecords(forms::EditorContext& ctx);

  void ShowInvoiceFormatHint(forms::EditorContext& ctx);
  void ChooseFormatOnF1(forms::EditorContext& ctx);
  std::string ChooseInvoiceFormat(forms::EditorContext& ctx, int kind, int start_item);
  void ShowFormatExample(forms::EditorContext& ctx, int kind);
  void ShowJobHeader(forms::EditorContext& ctx);
  void ShowTaxNames(forms::EditorContext& ctx);
};

}  // namespace maintenance::jobedit
