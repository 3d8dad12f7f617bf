/*
 * Supplies the job editor's hooks: the shared record editor calls them as it opens files, leaves
 * fields, searches and writes, and they answer through ctx.HookResult. Typed values reach the job
 * through fields bound to the record in files.job, while the tax answers and invoice text sit in
 * screen fields and are packed or read separately. Before a write, a hook plans the changes to
 * dependent records and stores the plan in state.pending; OnFileOperation then carries it out
 * together with the job's own write. A plan must belong to the job on screen, so the hooks that
 * begin or refuse a job's work drop any older one. The calls to all files share one control block,
 * f.data, which is why op, key number and status are set again around calls. The last part lets
 * the operator pick an invoice format from a list and view an example of it.
 */
#include "maintenance/jobedit/jobedit_program.h"

#include <array>
#include <utility>
#include <string>
#include <vector>

#include "forms/editor_screen.h"
#include "forms/list_chooser.h"
#include "forms/record_editor.h"
#include "frame/console_helpers.h"
#include "frame/handle_table.h"
#include "frame/program_startup.h"
#include "maintenance/jobedit/jobedit_client_rules.h"
#include "maintenance/jobedit/jobedit_field_rules.h"
#include "maintenance/jobedit/jobedit_file_store.h"
#include "maintenance/jobedit/jobedit_invoice_formats.h"
#include "maintenance/jobedit/jobedit_screen.h"
#include "platform/console/keys.h"
#include "platform/datamanager/data_manager.h"
#include "platform/editing/field_definition.h"
#include "platform/program_error.h"
#include "platform/runtime/screen_services.h"
#include "platform/text/text.h"

namespace maintenance::jobedit {

namespace {

namespace pe = platform::editing;
using forms::EditorContext;
using frame::records::ClientRecord;
using frame::records::EmployeeRecord;

constexpr int kMaxScan = 65535;               // no data file holds more records
constexpr int kErrorJobTextNotDeleted = 99;
// The two slots, 8001 and 10001, must stay apart: the example window is opened on top of the
// chooser, so both saved screens are held at the same time.
constexpr int kChooserSlot = 2000 * 4 + 1;    // the work-array slot of page 4
constexpr int kExampleSlot = 2000 * 5 + 1;    // of page 5
// The editor is given this code as a single character in ProgramKeys; the list chooser reports the
// same key in the high byte, as 59 << 8 = 15104.
constexpr int kF1Code = 59;

// forms::ShowField draws whatever CurrentField names, so the number is lent for the call and put
// back. Callers in the middle of handling another field rely on finding CurrentField unchanged.
void ShowFieldNumber(EditorContext& ctx, int field) {
  const int keep = ctx.CurrentField;
  ctx.CurrentField = field;
  forms::ShowField(ctx);
  ctx.CurrentField = keep;
}

void ClearRow23(EditorContext& ctx) {
  ctx.frame.console->Write(23, 1, std::string(80, ' '), forms::NormalAttr(ctx));
}

std::uint8_t MessageColourOf(EditorContext& ctx, RowMessage::Colour c) {
  switch (c) {
    case RowMessage::Colour::kPrompt:
      return forms::PromptAttr(ctx);
    case RowMessage::Colour::kMessage:
      return forms::MessageAttr(ctx);
    case RowMessage::Colour::kNormal:
      break;
  }
  return forms::NormalAttr(ctx);
}

// A message on row 23 that waits for Enter or Esc, then is cleared.
void ShowRowMessage(EditorContext& ctx, const RowMessage& m) {
  auto& con = *ctx.frame.console;
  // Keys waiting in the keyboard and in the editor's own queue are both dropped, so that an Enter
  // typed before the message appeared cannot dismiss it unread.
  frame::FlushKeyboard(ctx.frame);
  ctx.keys.typed_ahead.clear();
  con.Write(23, 1, m.text, MessageColourOf(ctx, m.colour));
  if (m.beep) forms::Beep(ctx);
  if (m.tone) con.Tone(1000, 27);  // half a clock tick
  frame::WaitEnterOrEsc(ctx.frame);
  ClearRow23(ctx);
}

// A text that stands while the program works: on the terminal at once.
void ShowRowText(EditorContext& ctx, const std::string& text, std::uint8_t attr) {
  // The row is blanked first because a shorter text would leave the tail of the previous one
  // standing. The text stays until the caller clears the row.
  ClearRow23(ctx);
  ctx.frame.console->Write(23, 1, text, attr);
  ctx.frame.console->Present();
}

// Positions count from 1, so position 161 reads config[160]. A position outside the string answers
// false, which means that a short configuration leaves an optional module switched off.
bool ConfigIs(const EditorContext& ctx, int position, char c) {
  const std::string& config = ctx.frame.chain.SuiteConfig;
  return position >= 1 && position <= static_cast<int>(config.size()) && config[position - 1] == c;
}

void SetType(EditorContext& ctx, int field, int type, bool required) {
  ctx.field(field).Type = type;
  ctx.field(field).Required = required ? 1 : 0;
}

}  // namespace

// --- set-up and files -----------------------------------------------------

void JobProgram::OnInit(EditorContext& ctx) {
  ctx.frame.chain.ProgramName = "JOBEDIT";
  ctx.frame.chain.NextProgram = ctx.frame.chain.HomeProgram;
  ctx.HookCode = forms::kHooksEnabled;
  ctx.ProgramKeys = std::string(1, static_cast<char>(kF1Code));
  ctx.MaxFields = 72;
  ctx.HookResult = forms::kHookAccept;
}

// The job file comes first because the editor cannot work without it: when MainFileOpened answers
// false, nothing is bound and no other file is opened. The ticket and estimate files are opened
// only when their configuration flags are set.
void JobProgram::OnOpenFiles(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  // OnCloseFiles makes the matching call with 0 once the files are closed.
  if (frame::SetHandleTable(f, 40) != frame::kHandleTableDone)
    throw platform::ProgramError(frame::kErrorHandleTable);
  f.data.key_number = 0;
  f.data.op = platform::kOpOpen;
  OpenJobFile(f, files.job);
  if (!forms::MainFileOpened(ctx, "JOB")) return;
  // From here the editor works directly on files.job.record. A field whose width is 0 has no place
  // in that record and stays unbound.
  ctx.RecordImage = &files.job.record;
  for (int i = 1; i <= kJobFieldCount; ++i) {
    const JobFieldPlace place = JobFieldPlaceOf(i);
    if (place.width > 0) ctx.BindField(i, place.pos, place.width);
  }
  using Routine = int (*)(frame::Frame&, frame::DataFile&);
  const std::pair<Routine, frame::DataFile*> others[] = {
      {OpenClientFile, &files.client},       {OpenEmployeeFile, &files.employee},
      {OpenPbMasterFile, &files.pb_master},  {OpenPbControlFile, &files.pb_control},
      {OpenJobTextFile, &files.job_text},    {OpenTaxFile, &files.tax},
      {OpenSharedJobFile, &files.shared_job}};
  for (const auto& [routine, file] : others) {
    // The operation and key number are set inside the loop, since f.data is shared and a routine
    // may leave other values in it.
    f.data.op = platform::kOpOpen;
    f.data.key_number = 0;
    routine(f, *file);
  }
  ClearTextFields(ctx);

  // Only the billing period is wanted from this file, so its first record is read and the file is
  // closed at once, whether or not the read succeeded. That is why OnCloseFiles does not list it.
  // When the read fails, state.period keeps the value it had.
  f.data.op = platform::kOpFirst;
  if (OpenPbControlFile(f, files.pb_control) == 0) {
    const auto control = files.pb_control_record();
    state.period = {control.period_month(), control.period_year()};
  }
  f.data.op = platform::kOpClose;
  OpenPbControlFile(f, files.pb_control);

  // The flag is kept in state because it also decides later which files are closed and whether a
  // plan may touch tickets.
  state.JobTicketOption = ConfigIs(ctx, 161, '1');
  if (state.JobTicketOption) {
    f.data.op = platform::kOpOpen;
    OpenJtControlFile(f, files.jt_control);
    f.data.op = platform::kOpFirst;
    // The removal setting is copied out here because the control file is closed straight
    // afterwards; the master and ticket files stay open for the plans.
    if (OpenJtControlFile(f, files.jt_control) == 0)
      state.RemoveTicketsOnClose = files.jt_control_record().remove_tickets() == "Y";
    f.data.op = platform::kOpClose;
    OpenJtControlFile(f, files.jt_control);
    f.data.op = platform::kOpOpen;
    OpenJtMasterFile(f, files.jt_master);
    f.data.op = platform::kOpOpen;
    OpenJtTicketFile(f, files.jt_ticket);
  }
  state.EstimateOption = ConfigIs(ctx, 165, '1');
  if (state.EstimateOption) {
    f.data.op = platform::kOpOpen;
    OpenEstimateFile(f, files.estimate);
  }
  // The status left by the last optional file must not be taken for the result of this hook.
  f.data.status = 0;
  ctx.HookResult = forms::kHookAccept;
}

void JobProgram::OnCloseFiles(EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  frame::Frame& f = ctx.frame;
  if (f.dm == nullptr) return;  // start-up ended before any file was opened
  auto close = [&](int (*routine)(frame::Frame&, frame::DataFile&), frame::DataFile& file) {
    // A file whose control2 is not above zero is passed over without a close call, so this hook
    // can run after a start-up that opened only some of the files.
    if (file.words.control2 <= 0) return;
    f.data.op = platform::kOpClose;
    routine(f, file);
  };
  close(OpenJobFile, files.job);
  close(OpenClientFile, files.client);
  close(OpenEmployeeFile, files.employee);
  close(OpenPbMasterFile, files.pb_master);
  close(OpenJobTextFile, files.job_text);
  close(OpenTaxFile, files.tax);
  close(OpenSharedJobFile, files.shared_job);
  // The same flags that governed the opening govern the closing, so they must not change while the
  // program runs.
  if (state.JobTicketOption) {
    close(OpenJtMasterFile, files.jt_master);
    close(OpenJtTicketFile, files.jt_ticket);
  }
  if (state.EstimateOption) close(OpenEstimateFile, files.estimate);
  // The data manager is reset only after the last close, because the close calls still go through
  // it.
  frame::ResetDataManager(f);
  frame::SetHandleTable(f, 0);  // nothing saved is no fault at the end
}

void JobProgram::OnFinish(EditorContext& ctx) { ctx.HookResult = forms::kHookAccept; }
void JobProgram::OnErrorPreCheck(EditorContext& ctx) {}
void JobProgram::OnSearchPositioned(EditorContext& ctx) { ctx.HookResult = forms::kHookAccept; }

// --- the tax table and questions -----------------------------------------

void JobProgram::LoadTaxTable(EditorContext& ctx) {
  // The table is read once per run, although new jobs, searches and changes all ask for it. Every
  // slot is first made display-only and not required; SetTaxFieldTypes then opens the slots that
  // have a name.
  if (state.taxes.loaded) return;
  for (int i = 0; i < kTaxSlots; ++i) SetType(ctx, kFirstTaxField + i, pe::kTypeDisplayOnly, false);
  state.taxes = frame::ReadTaxTable(ctx.frame, files.tax);
  SetTaxFieldTypes(ctx);
}

// Sets the types from the tax table alone, which also undoes the narrower types that
// ShowClientAndTaxRules set for the previous job's client. The required flags are left as they
// are.
void JobProgram::SetTaxFieldTypes(EditorContext& ctx) {
  for (int i = 1; i <= kTaxSlots; ++i)
    ctx.field(kFirstTaxField + i - 1).Type =
        state.taxes.named(i) ? pe::kTypeText : pe::kTypeDisplayOnly;
}

void JobProgram::TaxFlagsToFields(EditorContext& ctx) {
  const TaxAnswers answers = TaxFlagsToAnswers(job().tax_flags());
  for (int i = 0; i < kTaxSlots; ++i) ctx.SetFieldValue(kFirstTaxField + i, answers[i]);
}

// The reverse of TaxFlagsToFields. The answers on the screen reach the job record only through
// this call, so it has to run before the record is copied for a plan.
void JobProgram::PackTaxFlags(EditorContext& ctx) {
  TaxAnswers answers;
  for (int i = 0; i < kTaxSlots; ++i) answers[i] = ctx.FieldValue(kFirstTaxField + i);
  // The qualifier is needed: inside the class the plain name would find this member function,
  // which hides the free function of the same name.
  job().set_tax_flags(jobedit::PackTaxFlags(answers));
}

// Takes the field types of this moment as the measure of what the operator could enter, so the
// types set for the job's client must still stand when the insert or update runs.
void JobProgram::BlankDisabledTaxFlags(EditorContext& ctx) {
  std::array<bool, kTaxSlots> enterable{};
  for (int i = 0; i < kTaxSlots; ++i)
    enterable[i] = ctx.field(kFirstTaxField + i).Type != pe::kTypeDisplayOnly;
  job().set_tax_flags(jobedit::BlankDisabledTaxFlags(job().tax_flags(), state.taxes, enterable));
}

void JobProgram::ClearBlankDefaults(EditorContext& ctx) {
  for (int i = 1; i <= ctx.FieldCount; ++i) {
    std::string& d = ctx.field(i).Default;
    if (!d.empty() && IsAllBlank(d)) d.clear();
  }
}

void JobProgram::ClearTextFields(EditorContext& ctx) {
  for (int i = kFirstTextField; i <= kLastTextField; ++i) ctx.SetFieldValue(i, std::string(75, ' '));
}

// EnableAmountField may have left the percent field display-only or required for an earlier job.
// This opens it again, with no demand for a value.
void JobProgram::ResetMarkupField(EditorContext& ctx) {
  SetType(ctx, kMarkupPercentField, pe::kTypeNumber, false);
}

// --- the hook ---------------------------------------------------------------

void JobProgram::PrepareNewJob(EditorContext& ctx) {
  // The flags are blanked before TaxFlagsToFields copies them to the screen; otherwise the answers
  // of the job shown before would carry over to the new one.
  job().set_tax_flags(std::string(18, ' '));
  LoadTaxTable(ctx);
  ClearBlankDefaults(ctx);
  SetTaxFieldTypes(ctx);
  TaxFlagsToFields(ctx);
  ClearTextFields(ctx);
  // An empty earlier status marks a new job. It differs from "C", so a new job entered as closed
  // goes through the same billing check as an open job being closed.
  state.StatusBeforeChange.clear();
  state.RecordBeforeChange.clear();
  state.StatusStopDone = false;
  state.pending.reset();
  ctx.HookResult = forms::kHookAccept;
}

// The three named codes are tested first. Of the rest, -98 to -1 do nothing, while codes outside
// that range, such as 0 or -99, prepare a new job.
void JobProgram::ProgramHook(EditorContext& ctx) {
  const int code = ctx.HookCode;
  if (code == forms::kHookProgramKey) {
    ChooseFormatOnF1(ctx);
  } else if (code == forms::kHookPageMove) {
    ctx.PageHeld = false;
  } else if (code == forms::kHookBeforeField) {
    ShowInvoiceFormatHint(ctx);
  } else if (code < -98 || code > -1) {
    PrepareNewJob(ctx);  // the add loop's direct call for a new record
  }
}

// --- after a field ----------------------------------------------------------

void JobProgram::OnFieldAddMode(EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  // The client field is handled apart because defaults are copied only in add mode, and only
  // straight after the look-up, while the client buffer still holds the client just read.
  if (ctx.CurrentField == kClientField) {
    const bool found = ShowClientAndTaxRules(ctx);
    DefaultsFromClient(ctx, found);
    return;
  }
  AfterJobField(ctx);
}

void JobProgram::OnFieldChangeMode(EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  AfterJobField(ctx);
}

// Both callers set the result to accept beforehand, so a rule here only has to act when it refuses
// the field.
void JobProgram::AfterJobField(EditorContext& ctx) {
  switch (ctx.CurrentField) {
    case kClientField:
      ShowClientAndTaxRules(ctx);
      break;
    case kExecutiveField:
      ShowEmployeeName(ctx);
      break;
    case kDescriptionField:
      // The default is written into the record, not onto the screen, so the title field has to be
      // redrawn for the operator to see it. The retainer case below redraws its two fields for the
      // same reason.
      DefaultTitleFromDescription(job());
      ShowFieldNumber(ctx, kTitleField);
      break;
    case kInvoiceToField:
      ShowInvoiceToClient(ctx);
      break;
    case kChargeTimeField:
      EnableAmountField(ctx, kChargeTimeField, kHourlyRateField);
      break;
    case kRetainerField:
      DefaultKeepUntil(job());
      ShowFieldNumber(ctx, kKeepNonBillingField);
      ShowFieldNumber(ctx, kKeepCancelledField);
      break;
    case kFormatNameField:
      if (!CustomFormatAccepted(ctx.FieldValue(kFormatNameField)))
        ctx.HookResult = forms::kHookRefuse;
      break;
    case kMarkupHowField:
      EnableAmountField(ctx, kMarkupHowField, kMarkupPercentField);
      break;
    case kStatusField:
      CheckStatusField(ctx);
      break;
    case kOpenedYearField:
      CheckCompletionDate(ctx);
      break;
    case kCompletedMonthField:
      CheckOpenPOs(ctx);
      break;
    case kLastTextField:
      EnableTextPrintWhen(ctx);
      break;
    default:
      break;
  }
}

// Looks up the typed client, shows the name beside the field and sets up the tax questions. It
// serves both field exit and plain display. The client record stays in files.client for
// DefaultsFromClient.
bool JobProgram::ShowClientAndTaxRules(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  const ClientRecord client = files.client_record();
  // The buffer is blanked before the key is set, so the search does not start from a record that
  // still carries the previous client's data.
  files.client.record.assign(ClientRecord::kLength, ' ');
  client.set_client_code(ctx.FieldValue(kClientField));
  f.data.op = platform::kOpGetEqual;
  f.data.key_number = 0;
  const bool found = OpenClientFile(f, files.client) == 0;
  if (!found) ctx.HookResult = forms::kHookRefuse;
  const auto& field = ctx.field(kClientField);
  // The name starts after a gap of one column: a field of length 4 at column 10 ends at column 13,
  // and the name begins at column 15.
  f.console->Write(field.Row, field.Column + field.Length + 1, client.client_name(),
                   forms::NormalAttr(ctx));
  // A new job takes over the client's tax flags. In the other modes the job keeps its own, and the
  // client's flags serve only as input to the rules below.
  if (ctx.EditMode == forms::kEditAdd) job().set_tax_flags(client.tax_flags());
  TaxFlagsToFields(ctx);
  // The answers are read back from the fields, handed to the client's rules, and then written
  // back, because the rules may alter an answer as well as decide whether it is editable or
  // required.
  TaxAnswers answers;
  for (int i = 0; i < kTaxSlots; ++i) answers[i] = ctx.FieldValue(kFirstTaxField + i);
  const TaxQuestionStates states =
      ApplyClientTaxRules(client.tax_flags(), state.taxes.named_slots(), answers);
  for (int i = 0; i < kTaxSlots; ++i) {
    SetType(ctx, kFirstTaxField + i, states[i].editable ? pe::kTypeText : pe::kTypeDisplayOnly,
            states[i].required);
    ctx.SetFieldValue(kFirstTaxField + i, answers[i]);
  }
  return found;
}

// Expects files.client to hold the client that ShowClientAndTaxRules has just read. The whole page
// is redrawn because the copied values can belong to several of its fields.
void JobProgram::DefaultsFromClient(EditorContext& ctx, bool client_found) {
  if (!WantsClientDefaults(client_found, job().job_number())) return;
  CopyClientDefaults(files.client_record(), job());
  forms::ShowPageFields(ctx);
}

// An employee that cannot be read refuses the field. The name starts two columns after the field,
// and OnFieldShown blanks the same place when there is no code.
void JobProgram::ShowEmployeeName(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  files.employee.record.assign(EmployeeRecord::kLength, ' ');
  const EmployeeRecord employee = files.employee_record();
  employee.set_employee_code(ctx.FieldValue(kExecutiveField));
  f.data.op = platform::kOpGetEqual;
  f.data.key_number = 0;
  if (OpenEmployeeFile(f, files.employee) != 0) ctx.HookResult = forms::kHookRefuse;
  const auto& field = ctx.field(kExecutiveField);
  f.console->Write(field.Row, field.Column + field.Length + 2, employee.employee_name(),
                   forms::NormalAttr(ctx));
}

void JobProgram::ShowInvoiceToClient(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  const auto& field = ctx.field(kInvoiceToField);
  const std::string code = ctx.FieldValue(kInvoiceToField);
  std::string name(25, ' ');
  if (!IsAllBlank(code)) {
    files.client.record.assign(ClientRecord::kLength, ' ');
    const ClientRecord client = files.client_record();
    client.set_client_code(code);
    f.data.op = platform::kOpGetEqual;
    f.data.key_number = 0;
    if (OpenClientFile(f, files.client) != 0) ctx.HookResult = forms::kHookRefuse;
    name = client.client_name().substr(0, 25);
  }
  f.console->Write(field.Row, field.Column + field.Length + 1, name, forms::NormalAttr(ctx));
}

// When a code changes from "F" to another, the amount typed earlier is blanked and redrawn, so it
// does not stay in the job under a code that does not use it. With "F" the value is left for the
// operator to edit.
void JobProgram::EnableAmountField(EditorContext& ctx, int code_field, int amount_field) {
  const AmountFieldRule rule = AmountFieldFor(ctx.FieldValue(code_field));
  SetType(ctx, amount_field, rule.enterable ? pe::kTypeNumber : pe::kTypeDisplayOnly,
          rule.required);
  if (rule.blank_value) {
    ctx.SetFieldValue(amount_field, "");
    ShowFieldNumber(ctx, amount_field);
  }
}

// Reads every billing record whose key begins with client code plus job number. The module test
// comes first because ReadRecordsFrom may be called only for a file that is switched on; without
// the module the answer is an empty list.
std::vector<std::string> JobProgram::JobBillingRecords(EditorContext& ctx) {
  if (!frame::PbModuleInstalled(ctx.frame)) return {};
  return ReadRecordsFrom(ctx.frame, files.pb_master, OpenPbMasterFile,
                         job().client_code() + job().job_number(), kMaxScan,
                         platform::kOpGetGreaterOrEqual);
}

void JobProgram::CheckStatusField(EditorContext& ctx) {
  StatusFieldState s;
  s.status = ctx.FieldValue(kStatusField);
  s.status_before_change = state.StatusBeforeChange;
  s.pb_installed = frame::PbModuleInstalled(ctx.frame);
  s.run_through = ctx.RunningThroughToEnd();
  s.status_stop_done = state.StatusStopDone;
  std::vector<std::string> records;
  // The billing file is scanned only when the job is being closed now. A job going from "O" to "C"
  // is scanned; one that was already "C" is not, and the judgement then receives an empty list.
  if (s.pb_installed && s.status == "C" && s.status_before_change != "C") {
    ShowRowText(ctx, kCheckingRetainerText, forms::NormalAttr(ctx));
    records = JobBillingRecords(ctx);
    ClearRow23(ctx);
  }
  const StatusVerdict v = JudgeStatusField(s, records, state.period);
  for (const RowMessage& m : v.messages) ShowRowMessage(ctx, m);
  // Kept between visits and handed back in at the next one, so that the judgement knows whether
  // its stop has already been made for this job. Starting a new job or a change clears it.
  state.StatusStopDone = v.status_stop_done;
  ctx.HookResult = v.hook_result;
}

void JobProgram::CheckCompletionDate(EditorContext& ctx) {
  const auto& f = ctx.frame;
  const CompletionDateRule rule = JudgeCompletionDate(
      ctx.FieldValue(kStatusField), state.StatusBeforeChange, f.today_month, f.today_day,
      f.today_year, ctx.FieldValue(kCompletedMonthField), ctx.FieldValue(kCompletedDayField),
      ctx.FieldValue(kCompletedYearField));
  const std::string values[3] = {rule.month, rule.day, rule.year};
  // Month, day and year are consecutive fields, so the index serves all three. They are written
  // and redrawn even when the rule left their values alone.
  for (int i = 0; i < 3; ++i) {
    ctx.field(kCompletedMonthField + i).Required = rule.required ? 1 : 0;
    ctx.SetFieldValue(kCompletedMonthField + i, values[i]);
    ShowFieldNumber(ctx, kCompletedMonthField + i);
  }
  if (rule.final_hint) ShowRowMessage(ctx, {kFinalHintMessage, RowMessage::Colour::kNormal, true, false});
}

void JobProgram::CheckOpenPOs(EditorContext& ctx) {
  const bool pb = frame::PbModuleInstalled(ctx.frame);
  const std::string status = ctx.FieldValue(kStatusField);
  const std::string month = ctx.FieldValue(kCompletedMonthField);
  // Without the billing module there is nothing to search. With it, the search runs for status "F"
  // or as soon as a completion month is present; status "C" with a blank month returns here.
  if (!pb || (status != "F" && IsAllBlank(month))) return;
  ShowRowText(ctx, kSearchingPosText, forms::NormalAttr(ctx));
  const std::vector<std::string> records = JobBillingRecords(ctx);
  ClearRow23(ctx);
  const OpenPoVerdict v =
      JudgeCompletionMonth(pb, status, month, job().client_code(), job().job_number(), records);
  if (v.warn) ShowRowMessage(ctx, v.message);
}

// Runs on leaving the last text line, when all 15 lines are known. If the text has been emptied,
// the old answer is blanked as well, so no print setting remains for text that is not there.
void JobProgram::EnableTextPrintWhen(EditorContext& ctx) {
  std::array<std::string, 15> lines;
  for (int i = 0; i < 15; ++i) lines[i] = ctx.FieldValue(kFirstTextField + i);
  const TextPrintWhenRule rule = TextPrintWhenFor(lines);
  SetType(ctx, kPrintWhenField, rule.enterable ? pe::kTypeText : pe::kTypeDisplayOnly,
          rule.required);
  if (rule.blank_value) ctx.SetFieldValue(kPrintWhenField, " ");
  ShowFieldNumber(ctx, kPrintWhenField);
}

// --- search, change and the writes --------------------------------------

void JobProgram::OnBeforeSearch(EditorContext& ctx) {
  LoadTaxTable(ctx);
  ResetMarkupField(ctx);
  ctx.HookResult = forms::kHookAccept;
}

// The invoice text is not part of the job record, so it is fetched by client code and job number
// for each job the search reaches. A job without a text record gets 15 blank lines, which clears
// those of the job shown before.
void JobProgram::OnMatchTest(EditorContext& ctx) {
  JobFilesStore store(ctx.frame, files);
  std::string text;
  const bool found =
      store.Read(DependentFile::kJobText, job().client_code() + job().job_number(), text) == 0;
  const frame::records::JobTextRecord t(text);
  for (int i = 1; i <= 15; ++i)
    ctx.SetFieldValue(kFirstTextField + i - 1, found ? t.line(i) : std::string(75, ' '));
  TaxFlagsToFields(ctx);
  // A missing text record is normal, so its status must not reach the search as a failure.
  ctx.frame.data.status = 0;
  ctx.HookResult = forms::kHookAccept;
}

void JobProgram::OnBeforeChange(EditorContext& ctx) {
  state.pending.reset();
  state.StatusStopDone = false;
  // CheckStatusField and CheckCompletionDate compare with this value later, so it has to be taken
  // before the operator can edit the status.
  state.StatusBeforeChange = ctx.FieldValue(kStatusField);
  LoadTaxTable(ctx);
  ClearBlankDefaults(ctx);
  SetTaxFieldTypes(ctx);
  TaxFlagsToFields(ctx);
  ctx.HookResult = forms::kHookAccept;
  // A copy of the whole record, out of reach of the bound fields. The change plan needs it to tell
  // whether the client code or job number was altered.
  state.RecordBeforeChange = files.job.record;
}

// Copies the job record as it stands, so whatever must be in it, above all the packed tax flags,
// has to be put there before this call.
JobWrite JobProgram::CurrentWrite(EditorContext& ctx) {
  JobWrite w;
  w.job = files.job.record;
  for (int i = 0; i < 15; ++i) w.text_lines[i] = ctx.FieldValue(kFirstTextField + i);
  w.record_before_change = state.RecordBeforeChange;
  w.ticket_option = state.JobTicketOption;
  w.remove_tickets_on_close = state.RemoveTicketsOnClose;
  w.estimate_option = state.EstimateOption;
  return w;
}

void JobProgram::OnBeforeInsert(EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  ResetMarkupField(ctx);
  PackTaxFlags(ctx);
  JobFilesStore store(ctx.frame, files);
  DependentPlan plan = PlanAddDependents(store, CurrentWrite(ctx));
  // The planning reads leave their own status in f.data, for instance for a record that does not
  // exist. It is cleared so that the editor does not take it for the result of the job's write.
  // The update and delete hooks do the same.
  ctx.frame.data.status = 0;
  if (plan.refused) {
    state.pending.reset();
    ShowRowMessage(ctx, {"Client " + job().client_code() +
                             " is not in the client file.  Press <Esc>.",
                         RowMessage::Colour::kNormal, true, false});
    ctx.HookResult = forms::kHookRefuse;
    return;
  }
  // Nothing has been written so far; OnFileOperation applies the plan when the editor performs the
  // insert.
  state.pending = std::move(plan);
}

void JobProgram::OnBeforeUpdate(EditorContext& ctx) {
  PackTaxFlags(ctx);
  ResetMarkupField(ctx);
  ctx.HookResult = forms::kHookAccept;
  JobFilesStore store(ctx.frame, files);
  DependentPlan plan = PlanChangeDependents(store, CurrentWrite(ctx));
  ctx.frame.data.status = 0;
  // A refused plan leaves no pending work, and the update is refused too. The operator sees a
  // message only when the plan supplies one.
  if (plan.refused) {
    state.pending.reset();
    if (!plan.message.empty())
      ShowRowMessage(ctx, {plan.message, RowMessage::Colour::kNormal, true, false});
    ctx.HookResult = forms::kHookRefuse;
    return;
  }
  state.pending = std::move(plan);
}

// Two checks stand before a delete: the billing records are judged first, and only when they allow
// it is the plan for tickets and invoice text made. Either one can refuse, and both then drop the
// pending plan.
void JobProgram::OnBeforeDelete(EditorContext& ctx) {
  ctx.HookResult = forms::kHookAccept;
  std::vector<std::string> records;
  if (frame::PbModuleInstalled(ctx.frame)) {
    ShowRowText(ctx, kCheckingChargesText, platform::MakeAttr(16, 7));
    records = JobBillingRecords(ctx);
    ClearRow23(ctx);
  }
  const DeleteVerdict v = JudgeDelete(frame::PbModuleInstalled(ctx.frame), records, state.period);
  if (v.refused) {
    forms::Beep(ctx);
    frame::FlushKeyboard(ctx.frame);
    frame::MessageAndWait(ctx.frame, v.message.text);
    state.pending.reset();
    ctx.HookResult = forms::kHookRefuse;
    return;
  }
  JobFilesStore store(ctx.frame, files);
  JobWrite w = CurrentWrite(ctx);
  // No change was begun for this delete, so state.RecordBeforeChange may be empty or belong to
  // another job. The record on screen takes its place.
  w.record_before_change = files.job.record;
  DependentPlan plan = PlanDeleteDependents(store, w);
  ctx.frame.data.status = 0;
  if (plan.refused) {
    state.pending.reset();
    if (!plan.message.empty())
      ShowRowMessage(ctx, {plan.message, RowMessage::Colour::kNormal, true, false});
    ctx.HookResult = forms::kHookRefuse;
    return;
  }
  state.pending = std::move(plan);
}

// Every operation on the job file comes through here. Reads, and writes without a plan, go
// straight to the file; a planned write runs as one unit with its dependents, and its outcome is
// turned into a status the editor understands.
void JobProgram::OnFileOperation(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  // Saved because the calls on the dependent files run through the same f.data and overwrite the
  // operation.
  const int op = f.data.op;
  f.data.key_number = 0;
  if (op == platform::kOpInsert || op == platform::kOpUpdate) BlankDisabledTaxFlags(ctx);
  const bool write =
      op == platform::kOpInsert || op == platform::kOpUpdate || op == platform::kOpDelete;
  if (!write || !state.pending) {
    OpenJobFile(f, files.job);
    return;
  }
  const std::string client = job().client_code(), number = job().job_number();
  const bool removes_tickets = state.pending->removes_tickets;
  if (removes_tickets) ShowRowText(ctx, TicketRemovalText(client, number), forms::NormalAttr(ctx));
  JobFilesStore store(f, files);
  const std::string job_record = files.job.record;
  // The job's write comes after the dependent changes, so the operation, key number and record are
  // all set again just before it. Without this it would run with whatever the last dependent call
  // left behind.
  const WriteOutcome out = WriteJobWithDependents(store, *state.pending, [&] {
    f.data.op = op;
    f.data.key_number = 0;
    files.job.record = job_record;
    return OpenJobFile(f, files.job);
  });
  if (removes_tickets) ClearRow23(ctx);
  // After a failure the last call may have been an undo step, so both the operation and the status
  // are replaced with those of the job's write as a whole.
  f.data.op = op;
  f.data.status = out.status;
  // A finished plan is dropped so that it cannot be applied a second time. After a failure it
  // stays until a later hook replaces or clears it.
  if (out.status == 0) {
    state.pending.reset();
    return;
  }
  // This message comes before any report of the cause, because the paths below may return or
  // throw.
  if (!out.undo_complete)
    ShowRowMessage(ctx, {DependentsNotRestoredMessage(client, number),
                         RowMessage::Colour::kMessage, true, false});
  if (!out.failed_dependent) return;  // the editor reports the job's own status
  // The operator's version of the job is put back, so the editor goes on with the values as they
  // were entered.
  files.job.record = job_record;
  // Invoice text that cannot be deleted during a change or delete of a job ends the program with
  // error 99. The same failure during an insert is shown as an ordinary message.
  if (out.failed.file == DependentFile::kJobText &&
      out.failed.kind == DependentChange::Kind::kDelete && op != platform::kOpInsert)
    throw platform::ProgramError(kErrorJobTextNotDeleted);
  ShowRowMessage(ctx, {DependentFailureMessage(
                           out.failed.file, out.failed.kind, out.status,
                           op == platform::kOpDelete ? JobWriteKind::kDelete : JobWriteKind::kSave),
                       RowMessage::Colour::kNormal, true, false});
  // The program has refused the write and said why: the editor keeps the
  // operator's values (or the record shown) for another try.
  ctx.WriteFailureShown = true;
  // A conflict on a dependent record is not the job's conflict: report the
  // write as not done rather than let the editor read the job again.
  if (f.data.status == platform::kStatusChanged || f.data.status == platform::kStatusDuplicateKey)
    f.data.status = platform::kStatusNotFound;
}

// --- help, display ----------------------------------------------------------

void JobProgram::OnBeforeHelp(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  frame::DataFile* file = nullptr;
  int (*routine)(frame::Frame&, frame::DataFile&) = nullptr;
  // Positions count from 1. A client line is 4 characters of code, a blank and 32 of name, 37 in
  // all; an employee line is 3 + 1 + 25 = 29, with the name taken from position 4.
  int name_pos = 5, name_width = 32, code_width = 4;
  if (ctx.CurrentField == kClientField || ctx.CurrentField == kInvoiceToField) {
    file = &files.client;
    routine = OpenClientFile;
  } else if (ctx.CurrentField == kExecutiveField) {
    file = &files.employee;
    routine = OpenEmployeeFile;
    name_pos = 4;
    name_width = 25;
    code_width = 3;
  }
  if (file == nullptr) return;
  f.data.control1 = file->words.control1;
  f.data.control2 = file->words.control2;
  for (std::string& t : ctx.lookup_texts) t.clear();
  // The look-up offers the file's codes with their names; the chosen line
  // is cut to the field's width, which leaves the code.
  const int keep1 = f.data.control1, keep2 = f.data.control2;
  // At most 500 records are offered. Reading them may change the control words in f.data, so the
  // chosen file's words are put back afterwards.
  for (const std::string& r : ReadRecordsFrom(f, *file, routine, "", 500, platform::kOpFirst))
    ctx.lookup_choices.push_back(r.substr(0, static_cast<std::size_t>(code_width)) + " " +
                                 r.substr(static_cast<std::size_t>(name_pos - 1),
                                          static_cast<std::size_t>(name_width)));
  f.data.control1 = keep1;
  f.data.control2 = keep2;
}

void JobProgram::OnFieldShown(EditorContext& ctx) {
  // The look-ups below set a refusal when a code is not found. That is right on leaving a field
  // but not while drawing it, so the earlier result is restored at the end.
  const int keep_result = ctx.HookResult;
  const int field = ctx.CurrentField;
  auto& con = *ctx.frame.console;
  const auto& def = ctx.field(field);
  if (field == kClientField) {
    // A blank code is not looked up; blanks are written over the place of the name, so that the
    // name of the previous job's client disappears.
    if (IsAllBlank(ctx.FieldValue(field)))
      con.Write(def.Row, def.Column + def.Length + 1, std::string(32, ' '), forms::NormalAttr(ctx));
    else
      ShowClientAndTaxRules(ctx);
  } else if (field == kExecutiveField) {
    if (IsAllBlank(ctx.FieldValue(field)))
      con.Write(def.Row, def.Column + def.Length + 2, std::string(25, ' '), forms::NormalAttr(ctx));
    else
      ShowEmployeeName(ctx);
  } else if (field == kInvoiceToField) {
    ShowInvoiceToClient(ctx);
  }
  if (field == kPoNumberField || field == kFirstTaxField || field == kFirstTextField)
    ShowJobHeader(ctx);
  if (field == kFirstTaxField) ShowTaxNames(ctx);
  ctx.HookResult = keep_result;  // on display a look-up only shows its text
}

void JobProgram::ShowJobHeader(EditorContext& ctx) {
  // Pages count from 0, so the first page gets no heading.
  if (ctx.CurrentPage == 0) return;
  ctx.frame.console->Write(
      1, 1, "(Client " + job().client_code() + "  job " + job().job_number() + ")",
      ctx.frame.frame_colour.attr());
}

void JobProgram::ShowTaxNames(EditorContext& ctx) {
  auto& con = *ctx.frame.console;
  for (int i = 1; i <= kTaxSlots; ++i) {
    // Slots without a name are skipped and nothing is drawn on their rows. Slots count from 1 but
    // the names from 0, hence names[i - 1]; each name is padded or cut to 26 characters, filling
    // columns 5 to 30.
    if (!state.taxes.named(i)) continue;
    const int row = ctx.field(kFirstTaxField + i - 1).Row;
    con.Write(row, 2, std::string(1, TaxSlotLetter(i)) + ".", forms::NormalAttr(ctx));
    con.Write(row, 5, platform::text::PadOrCut(state.taxes.names[i - 1], 26), forms::NormalAttr(ctx));
  }
}

// --- invoice formats --------------------------------------------------------

void JobProgram::ShowInvoiceFormatHint(EditorContext& ctx) {
  if (ctx.CurrentPage != 1) return;  // page 2 of the screen
  auto& con = *ctx.frame.console;
  const FormatHint hint = FormatHintFor(ctx.CurrentField);
  con.Write(FormatHint::kRow, FormatHint::kColumn, hint.text, forms::NormalAttr(ctx));
  // All three marks are written each time, so the star of the field just left is erased. For a
  // field without formats the marks and the hint are blanks, which removes both.
  for (int i = 0; i < 3; ++i)
    con.Write(FormatFieldRow(kTimeDetailField + i), FormatHint::kMarkColumn, hint.marks[i],
              forms::NormalAttr(ctx));
}

void JobProgram::ChooseFormatOnF1(EditorContext& ctx) {
  const int kind = FormatKindForField(ctx.CurrentField);
  if (kind == 0) return;
  // Text being typed takes precedence over the stored value, so the list opens on the letter the
  // operator sees. A typed "C" gives 67 - 64 = item 3.
  const std::string typed = IsAllBlank(ctx.EditText) ? ctx.FieldValue(ctx.CurrentField) : ctx.EditText;
  const std::string letter = ChooseInvoiceFormat(ctx, kind, FormatItemOfLetter(typed));
  // An empty letter means that the list was left without a choice; the field and the text being
  // edited stay as they were.
  if (letter.empty()) return;
  ctx.SetFieldValue(ctx.CurrentField, letter);
  ShowFieldNumber(ctx, ctx.CurrentField);
  // The editor's working text and its length are brought into line with the new field value, so
  // that the chosen letter and the text under edit do not differ.
  ctx.EditText = letter;
  ctx.EditLength = static_cast<int>(letter.size());
  ctx.KeepFieldValue = true;
  ctx.ExitCode = 0;
}

// Returns the letter chosen, or an empty string when nothing was chosen. The list is reopened
// after each example, so the operator can look at several before choosing, and the screen
// underneath is restored at the end.
std::string JobProgram::ChooseInvoiceFormat(EditorContext& ctx, int kind, int start_item) {
  frame::Frame& f = ctx.frame;
  auto& con = *f.console;
  const int page = ctx.CurrentPage;
  const int display_kind = forms::ConfigByte(ctx, 181);
  platform::ScreenSaveService(con, f.WorkArray, kChooserSlot, display_kind);
  con.Write(24, 1, std::string(80, ' '), forms::NormalAttr(ctx));
  con.Write(25, 1, std::string(80, ' '), forms::NormalAttr(ctx));
  state.chooser_f1 = false;
  kind = NormalKind(kind);
  const std::vector<std::string> items = FormatItems(kind);
  const int count = static_cast<int>(items.size());
  int item = ChooserStartItem(kind, start_item);
  const auto& wc = f.chain.WindowColours;
  std::string chosen;
  // One entry more than there are formats, because items count from 1: the 13 time formats need
  // 14. The chooser's item list likewise gets an empty entry at position 0.
  std::vector<int> selected(static_cast<std::size_t>(count) + 1, 0);
  for (;;) {
    platform::WindowService(con, {.colour = platform::WindowColour::Pair(wc[0], wc[1]), .top = 4, .left = 2,
                                  .width = 40, .height = 17});
    con.Write(4, 8, FormatKindTitle(kind), forms::ListAttr(ctx));
    con.Write(20, 4, "<Enter>=select     <F1>=show example", forms::ListAttr(ctx));
    con.Write(25, 1, std::string(80, ' '), forms::NormalAttr(ctx));
    platform::RowMessageService(con, 25, std::string("Use <\x18><\x19> to choose"),
                                forms::NormalAttr(ctx));
    // After an example the list opens again on the item it was shown for, not on the one it first
    // started with.
    if (state.chooser_f1) {
      item = state.chooser_item;
      state.chooser_f1 = false;
    }
    forms::ChooserArgs a;
    a.colour_a_fg = wc[0];
    a.colour_a_bg = wc[1];
    a.colour_b_fg = wc[2];
    a.colour_b_bg = wc[3];
    a.top = 4;
    a.left = 2;
    a.width = 40;
    a.height = 17;
    a.item_width = static_cast<int>(items[0].size());
    a.first_row = -6;
    a.rows = 13;
    a.count = -count;
    a.items.assign(1, std::string());
    a.items.insert(a.items.end(), items.begin(), items.end());
    a.current = item;
    a.mode = 1;
    a.selected = selected;
    // During a key press the chooser passes the current item as a negative number, so -3 means
    // that the bar is on item 3. The item is noted for each key; for F1 the current item is set to
    // 0, which brings control back to the loop.
    forms::ChooseFromList(ctx.keys, a, [this](int& current, int& code) {
      if (current >= 0) return;  // idle call
      state.chooser_item = -current;
      if (code == (kF1Code << 8)) {
        state.chooser_f1 = true;
        current = 0;
      }
    });
    selected = a.selected;
    // Zero alone also fits leaving the list without a choice; the flag tells the two apart. Only
    // F1 repeats the loop.
    if (a.current == 0 && state.chooser_f1) {
      ShowFormatExample(ctx, kind);
      continue;
    }
    // Only an item within the list gives a letter. For time formats item 12 gives "L" and item 13,
    // the last, gives "Z"; any other result leaves the answer empty.
    if (a.current > 0 && a.current <= count) chosen = FormatItemLetter(kind, a.current);
    break;
  }
  platform::ScreenRestoreService(con, f.WorkArray, kChooserSlot, display_kind);
  ctx.CurrentPage = page;
  return chosen;
}

void JobProgram::ShowFormatExample(EditorContext& ctx, int kind) {
  frame::Frame& f = ctx.frame;
  auto& con = *f.console;
  const int display_kind = forms::ConfigByte(ctx, 181);
  platform::ScreenSaveService(con, f.WorkArray, kExampleSlot, display_kind);
  const auto& wc = f.chain.WindowColours;
  platform::WindowService(con, {.colour = platform::WindowColour::Pair(wc[0], wc[1]), .top = 7, .left = 8,
                                .width = 70, .height = 17});
  con.Write(25, 1, std::string(80, ' '), forms::NormalAttr(ctx));
  platform::RowMessageService(con, 25, "Press <Esc> when finished viewing...", forms::NormalAttr(ctx));
  // The item noted by the chooser callback is brought into range once more, so that the title and
  // the section read from the help file always name an existing format.
  const int item = ChooserStartItem(kind, state.chooser_item);
  con.Write(7, 10, FormatExampleTitle(kind, item), forms::ListAttr(ctx));
  const auto lines = ReadFormatHelp(kFormatHelpFile, kind, FormatItemLetter(kind, item));
  // A help file that cannot be opened is reported inside the window. A file without the wanted
  // section gives no lines, and the window stays empty.
  if (!lines) {
    con.Write(9, 10, FormatHelpMissingText(), forms::NormalAttr(ctx));
  } else {
    // ReadFormatHelp returns at most 17 lines, so the text fills rows 8 to 24 and does not reach
    // the prompt on row 25.
    int row = 8;
    for (const std::string& line : *lines) con.Write(row++, 10, line, forms::NormalAttr(ctx));
  }
  // Keys other than Esc are swallowed, so none of them reaches the list that is opened again
  // underneath.
  while (con.WaitKey() != platform::keys::kEsc) {
  }
  platform::ScreenRestoreService(con, f.WorkArray, kExampleSlot, display_kind);
}

}  // namespace maintenance::jobedit
