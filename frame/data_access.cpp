/*
 * Carries out file operations for the programs by moving values between three places: the shared
 * data-access variables in the frame, the DataFile a program holds, and the DataManager.
 * AccessFile loads a file's words and record, goes through CallDataManager, then stores the
 * results back and applies the file's FileRule. The operation is taken from data.op, so the caller
 * sets it, and the key, before each call. The rules at the end describe each data file by name,
 * record length, open condition and not-found text, so one routine serves them all.
 */
#include "frame/data_access.h"

#include <stdexcept>

#include "frame/frame.h"
#include "frame/locks.h"
#include "frame/records/approved_job_record.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/department_record.h"
#include "frame/records/dictionary_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/finance_terms_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/jt_control_record.h"
#include "frame/records/jt_master_record.h"
#include "frame/records/module_history_records.h"
#include "frame/records/office_record.h"
#include "frame/records/pb_control_record.h"
#include "frame/records/pb_master_record.h"
#include "frame/records/printer_record.h"
#include "frame/records/shared_job_record.h"
#include "frame/records/tax_record.h"
#include "frame/suite_config.h"
#include "platform/program_error.h"

namespace frame {
namespace {

using platform::DataManagerCall;

DataManagerCall CallFromVariables(const Frame& f) {
  const DataAccess& d = f.data;
  DataManagerCall c;
  c.file_name = d.file_name;
  c.op = d.op;
  c.control1 = d.control1;
  c.control2 = d.control2;
  c.key_number = d.key_number;
  c.status = d.status;
  c.status2 = d.status2;
  // Cleared for each call, so an error left from an earlier one is not raised again.
  c.error_number = 0;
  c.network_flag = f.NetworkFlag;
  c.lock_word = d.lock_word;
  c.file_number = d.file_number;
  c.record_position = d.record_position;
  c.record_length = d.record_length;
  c.search_key = d.search_key;
  c.key_buffer = d.key_buffer;
  return c;
}

// The operation and key number are not copied back, so data.op still holds what the caller asked
// for. CallDataManager and AccessFile both test it after the call.
void VariablesFromCall(const DataManagerCall& c, DataAccess& d) {
  d.file_name = c.file_name;
  d.control1 = c.control1;
  d.control2 = c.control2;
  d.status = c.status;
  d.status2 = c.status2;
  d.error_number = c.error_number;
  d.lock_word = c.lock_word;
  d.file_number = c.file_number;
  d.record_position = c.record_position;
  d.record_length = c.record_length;
  d.search_key = c.search_key;
  d.key_buffer = c.key_buffer;
}

// Gives a blank when the position yields no character. A blank is neither '0' nor '1', so the
// module tests below treat it differently: it passes "not '0'" but fails "is '1'".
char SuiteConfigChar(const Frame& f, int position) {
  const std::string c = suite_config::CharAt(f.chain.SuiteConfig, position);
  return c.empty() ? ' ' : c[0];
}

bool IsOpenOrCreate(int op) { return op == platform::kOpOpen || op == platform::kOpCreate; }

// The file is open in the DataManager under the number this program keeps.
bool OpenInDataManager(const Frame& f, const DataFile& file) {
  // The file's own words can still look open after the DataManager has been reset, so the
  // DataManager is asked as well.
  return file.words.control2 > 0 && file.words.file_number > 0 && f.dm->IsOpen(file.words.file_number);
}

// The record as the DataManager reads and writes it: the bound buffer goes
// in before the call, the DataManager's buffer comes back after it.
// The DataManager takes exactly the file's record length: a record that a
// caller grew past it is handed in cut to that length, a short one padded.
void HandRecordIn(Frame& f, const DataFile& file) {
  if (!file.bound || !OpenInDataManager(f, file)) return;
  std::string& buffer = f.dm->RecordBuffer(file.words.file_number);
  buffer = file.record;
  // With a record length of 31, a 35-character record loses its last 4 and a 28-character one
  // gains 3 blanks. Only the DataManager's copy is resized here, not file.record.
  if (file.words.record_length > 0) buffer.resize(static_cast<std::size_t>(file.words.record_length), ' ');
}

void TakeRecordBack(Frame& f, DataFile& file) {
  if (!OpenInDataManager(f, file)) return;
  // The text is assigned into the same string object, so a pointer from bound_record() stays good.
  file.record = f.dm->RecordBuffer(file.words.file_number);
  const auto length = static_cast<std::size_t>(file.words.record_length);
  // Fills a short buffer with blanks, so the layout's fields up to the record length can be read.
  // A longer buffer is kept whole.
  if (file.record.size() < length) file.record.resize(length, ' ');
}

// AccessFile must have stored the new control words first: TakeRecordBack tests control2, and
// would otherwise leave the record blank after a good open.
void BindAfterOpen(Frame& f, DataFile& file, const FileRule& rule) {
  const DataAccess& d = f.data;
  if (d.status == 0) {
    file.words.file_number = d.file_number;
    file.words.record_length = d.record_length;
    file.bound = true;
    // The length the DataManager reports wins, and the layout's length stands in when it reports
    // none. The blanks remain if there is no open buffer to copy.
    file.record.assign(static_cast<std::size_t>(d.record_length > 0 ? d.record_length : rule.layout_length), ' ');
    TakeRecordBack(f, file);
    return;
  }
  // Without this rule a failed open changes neither the number, the record nor the bound flag.
  if (!rule.bind_after_any_open) return;
  // A failed open still binds the layout: to a blank record of its own
  // length, never to what another file or call left behind.
  file.words.file_number = 0;
  // With file number 0 the file does not count as open, so later calls neither hand in this blank
  // record nor overwrite it.
  file.words.record_length = rule.layout_length;
  file.record.assign(static_cast<std::size_t>(rule.layout_length), ' ');
  file.bound = true;
}

}  // namespace

int CallDataManager(Frame& f) {
  if (f.dm == nullptr) throw std::logic_error("CallDataManager without a DataManager");
  DataAccess& d = f.data;
  if (d.op == platform::kOpLockName) {
    // "JOB" becomes a byte of value 3 followed by the three letters. The name is changed in the
    // shared variables themselves, before LogLockName runs, so a repeated call needs the plain
    // name set again, as AccessFile does each time.
    d.file_name.insert(d.file_name.begin(), static_cast<char>(d.file_name.size()));
    LogLockName(f);
  }
  DataManagerCall call = CallFromVariables(f);
  f.dm->Call(call);
  // Copied back before the error test, so code that catches the ProgramError finds the status and
  // other variables of the failed call.
  VariablesFromCall(call, d);
  if (d.error_number != 0)
    throw platform::ProgramError(d.error_number, "op " + std::to_string(d.op) + " on " + d.file_name);
  // Reached only when no error was raised, so a failed call leaves the earlier returned key alone.
  if (d.op == platform::kOpReturnKey) d.returned_key = d.key_buffer;
  return d.status;
}

// The order matters throughout: the record goes in before the call, the control words are stored
// before the buffer is fetched, and the not-found text comes last. If CallDataManager throws, the
// steps after it are skipped and the file keeps its earlier words.
int AccessFile(Frame& f, DataFile& file, const FileRule& rule) {
  DataAccess& d = f.data;
  if (rule.performed != nullptr && !rule.performed(f)) {
    // The caller sees status 0 as after a good call, though nothing was read. A file skipped from
    // the start stays unbound, so bound_record() gives nullptr.
    d.status = 0;
    return 0;
  }
  // Done before HandRecordIn, so the mark is part of the record the DataManager receives.
  if (rule.mark_last_character && file.bound && !file.record.empty()) file.record.back() = 'X';

  d.file_name = rule.logical_name;
  d.control1 = file.words.control1;
  d.control2 = file.words.control2;
  // For an open or create the number already in data.file_number goes in, and BindAfterOpen keeps
  // the one that comes back.
  if (!IsOpenOrCreate(d.op)) d.file_number = file.words.file_number;
  HandRecordIn(f, file);
  CallDataManager(f);
  file.words.control1 = d.control1;
  file.words.control2 = d.control2;

  if (IsOpenOrCreate(d.op)) {
    BindAfterOpen(f, file, rule);
  } else if (d.status != platform::kStatusNotOpen) {
    // A file the DataManager no longer has open (after a reset) may share
    // its old number with another file: its buffer is not this record.
    TakeRecordBack(f, file);
  }
  // Comes after TakeRecordBack, which would otherwise overwrite the text. The rule's extra step
  // also depends on this test, so it does not run for a rule with an empty text.
  if (d.op == platform::kOpGetEqual && d.status != 0 && rule.not_found_text[0] != '\0' && file.bound) {
    records::SetField(file.record, rule.not_found_field, rule.not_found_text);
    if (rule.after_not_found != nullptr) rule.after_not_found(file.record);
  }
  // This points into the caller's DataFile and is no copy, so the DataFile must outlive its use.
  // When control2 is not positive, the pointer from an earlier call stays.
  if (d.control2 > 0) d.whole_record = &file.record;
  return d.status;
}

// Any non-zero flag counts as installed, -1 as well as 1.
bool PbModuleInstalled(const Frame& f) { return f.chain.ModuleFlags[kModulePB] != 0; }
bool TimeHistoryInstalled(const Frame& f) { return f.chain.ModuleFlags[kModuleTH] != 0; }
bool ProfitReportingInstalled(const Frame& f) { return f.chain.ModuleFlags[kModulePR] != 0; }

bool PbControlWanted(const Frame& f) {
  // Stricter than JobTicketModuleInstalled on the same character: with '2' or a blank the ticket
  // files are used, but this file is wanted only if PB is installed.
  return SuiteConfigChar(f, suite_config::kJobTicketModule) == '1' || PbModuleInstalled(f);
}

bool JobTicketModuleInstalled(const Frame& f) {
  return SuiteConfigChar(f, suite_config::kJobTicketModule) != '0';
}

bool JobEstimateModuleInstalled(const Frame& f) {
  return SuiteConfigChar(f, suite_config::kJobEstimateModule) != '0';
}

namespace {

// Replaces the general not-found text just put in the name. A failed look-up that leaves "000" in
// the code field shows "* Not Assigned  *", while any other code keeps "* Not in Employee file *".
void NotAssignedWhenCodeIsZeros(std::string& record) {
  records::EmployeeRecord e(record);
  if (e.employee_code() == "000") e.set_employee_name(kNotAssigned);
}

}  // namespace

using records::ClientRecord;
using records::EmployeeRecord;
using records::EstimateRecord;
using records::JobRecord;
using records::SharedJobRecord;

// The header's extern declarations give these constants external linkage, which a const at
// namespace scope would not have by itself. Members left out of a rule keep their defaults: always
// performed, no not-found text, bound only after a good open.
const FileRule kJobFileRule{.logical_name = "JOB",
                            .layout_length = JobRecord::kLength,
                            .not_found_field = JobRecord::title_line1_field,
                            .not_found_text = kNotInJobFile};
const FileRule kClientFileRule{.logical_name = "CLIENT",
                               .layout_length = ClientRecord::kLength,
                               .not_found_field = ClientRecord::client_name_field,
                               .not_found_text = kNotInFile};
const FileRule kEmployeeFileRule{.logical_name = "EMPLOYEE",
                                 .layout_length = EmployeeRecord::kLength,
                                 .not_found_field = EmployeeRecord::employee_name_field,
                                 .not_found_text = kNotInEmployeeFile,
                                 .after_not_found = NotAssignedWhenCodeIsZeros};
const FileRule kPbMasterFileRule{.logical_name = "PBMASTER",
                                 .layout_length = records::PbMasterRecord::kLength,
                                 .performed = PbModuleInstalled};
// Even when the open fails, programs can read this record through its layout and find blanks. If
// the open condition fails, nothing is bound at all.
const FileRule kPbControlFileRule{.logical_name = "PBCONTRL",
                                  .layout_length = records::PbControlRecord::kLength,
                                  .performed = PbControlWanted,
                                  .bind_after_any_open = true};
const FileRule kJtControlFileRule{.logical_name = "JTCTL",
                                  .layout_length = records::JtControlRecord::kLength,
                                  .performed = JobTicketModuleInstalled,
                                  .mark_last_character = true};
const FileRule kJtMasterFileRule{.logical_name = "JTMASTER",
                                 .layout_length = records::JtMasterRecord::kLength,
                                 .performed = JobTicketModuleInstalled};
const FileRule kJtTicketFileRule{.logical_name = "JTICK",
                                 .layout_length = records::JtTicketRecord::kLength,
                                 .performed = JobTicketModuleInstalled};
// The condition is tested first, so without the estimate module a get equal returns status 0 and
// the title does not receive the not-found text.
const FileRule kEstimateFileRule{.logical_name = "JEMASTER",
                                 .layout_length = EstimateRecord::kLength,
                                 .performed = JobEstimateModuleInstalled,
                                 .not_found_field = EstimateRecord::estimate_title_field,
                                 .not_found_text = kNotInEstimateFile};
const FileRule kJobTextFileRule{.logical_name = "JOBTEXT",
                                .layout_length = records::JobTextRecord::kLength};
const FileRule kTaxFileRule{.logical_name = "PBTAX",
                            .layout_length = records::TaxRecord::kLength,
                            .bind_after_any_open = true};
const FileRule kSharedJobFileRule{.logical_name = "XQJOB",
                                  .layout_length = SharedJobRecord::kLength,
                                  .not_found_field = SharedJobRecord::title_field,
                                  .not_found_text = kNotInJobFile};

const FileRule kDepartmentFileRule{.logical_name = "XQDEPT",
                                   .layout_length = records::DepartmentRecord::kLength,
                                   .not_found_field = records::DepartmentRecord::department_name_field,
                                   .not_found_text = kNotInFile};
// With no not-found text, a failed get equal leaves the record as TakeRecordBack left it, so the
// caller must go by the status.
const FileRule kOfficeFileRule{.logical_name = "XQOFFICE", .layout_length = records::OfficeRecord::kLength};
const FileRule kBillingCategoryFileRule{.logical_name = "BILLCAT",
                                        .layout_length = records::BillingCategoryRecord::kLength,
                                        .not_found_field = records::BillingCategoryRecord::description_field,
                                        .not_found_text = kNotABillingCategory};
const FileRule kClientRateFileRule{.logical_name = "PBRATES",
                                   .layout_length = records::ClientRateRecord::kLength};
const FileRule kFinanceTermsFileRule{.logical_name = "ARCLFIN",
                                     .layout_length = records::FinanceTermsRecord::kLength};
const FileRule kApprovedJobsFileRule{.logical_name = "PBOKJOBS",
                                     .layout_length = records::ApprovedJobRecord::kLength};
const FileRule kPrinterFileRule{.logical_name = "XQPRNTRS", .layout_length = records::PrinterRecord::kLength};
// Without TH each call returns status 0 and does nothing, so a caller that must know whether
// history was read asks TimeHistoryInstalled itself.
const FileRule kTimeHistoryFileRule{.logical_name = "THMASTER",
                                    .layout_length = records::TimeHistoryRecord::kLength,
                                    .performed = TimeHistoryInstalled};
const FileRule kProfitFileRule{.logical_name = "PRMAST",
                               .layout_length = records::ProfitRecord::kLength,
                               .performed = ProfitReportingInstalled};
const FileRule kDictionaryFileRule{.logical_name = "XQIDX",
                                   .layout_length = records::DictionaryRecord::kLength};

}  // namespace frame
