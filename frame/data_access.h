// Data-file access: CallDataManager, the one entry to the DataManager, and
// the access-routine template every data file is reached through.
//
// A program holds one DataFile per data file it uses (inside its own state
// struct). The DataFile carries the file's control words, file number and
// record length, and the record buffer its field layout is bound to. The
// access routine hands that buffer to the DataManager before each call and
// takes the DataManager's buffer back after it, so a layout view over
// DataFile::record is the bound record, and it stays valid after a close.
// Call a file only through its access routine: AccessFile with the file's
// rule, or a program's named routine on it.
//
//   frame::DataFile employee;                    // in the program's state
//   f.data.op = platform::kOpOpen;
//   frame::AccessFile(f, employee, frame::kEmployeeFileRule);  // binds the layout
//   records::EmployeeRecord(employee.bound_record()).set_employee_code("007");
//   f.data.op = platform::kOpGetEqual;
//   f.data.key_number = 0;
//   if (frame::AccessFile(f, employee, frame::kEmployeeFileRule) == 0) ...
//
// A program's own file takes a FileRule: {.logical_name = "XQDEPT",
// .layout_length = 31, ...} and AccessFile(f, file, rule).
#pragma once

#include <string>

#include "frame/records/field.h"

namespace frame {

struct Frame;

// Per data file: its control words, file number and record length.
struct FileWords {
  int control1 = 0;
  int control2 = 0;
  int file_number = 0;
  int record_length = 0;
};

// One data file as a program holds it.
struct DataFile {
  FileWords words;     // control words (zero until the first open), number, length
  std::string record;  // the record buffer the layout is bound to
  bool bound = false;  // the layout has been bound (after a good open or create)

  // The bound record, or nullptr: a layout view over it reads empty text and
  // writes nowhere while the file was never bound.
  std::string* bound_record() { return bound ? &record : nullptr; }
};

// Performs data.op on the file named in data.file_name with all the
// data-access variables. Op 19 first puts the name's length byte in front of
// the file name and logs it (LogLockName). A non-zero error number from the
// DataManager is raised as platform::ProgramError(number). After op 27 the
// key buffer is copied into the returned key. Returns data.status.
int CallDataManager(Frame& f);

// What makes one file's access routine.
struct FileRule {
  const char* logical_name = "";
  int layout_length = 0;  // the layout's record length (the blank binding)
  // The open condition: nullptr = always performed.
  bool (*performed)(const Frame&) = nullptr;
  // The not-found text put in a field after a failed get equal (text empty = none).
  records::Field not_found_field{1, 0};
  const char* not_found_text = "";
  // Binds the layout after an open or create whatever the status (to a blank
  // record of the layout's length when the open failed).
  bool bind_after_any_open = false;
  // Sets the record's last character to "X" before every call (JTCTL).
  bool mark_last_character = false;
  // Runs after the not-found text is put (EMPLOYEE's "000" rule).
  void (*after_not_found)(std::string& record) = nullptr;
};

// The access-routine template: the caller sets data.op, the key fields of the
// record (or the search key) and data.key_number; the routine performs op on
// the file and leaves status, the bound record and the whole-record text.
// When the open condition fails it sets status 0 and does nothing else.
// Returns data.status.
int AccessFile(Frame& f, DataFile& file, const FileRule& rule);

// The open conditions of the shared files.
bool PbModuleInstalled(const Frame& f);            // ModuleFlags PB non-zero
bool PbControlWanted(const Frame& f);              // SuiteConfig 161 is "1" or PB installed
bool JobTicketModuleInstalled(const Frame& f);     // SuiteConfig 161 is not "0"
bool JobEstimateModuleInstalled(const Frame& f);   // SuiteConfig 165 is not "0"

// The rules of the shared files, for every program that opens them.
extern const FileRule kJobFileRule;
extern const FileRule kClientFileRule;
extern const FileRule kEmployeeFileRule;
extern const FileRule kPbMasterFileRule;
extern const FileRule kPbControlFileRule;
extern const FileRule kJtControlFileRule;
extern const FileRule kJtMasterFileRule;
extern const FileRule kJtTicketFileRule;
extern const FileRule kEstimateFileRule;
extern const FileRule kJobTextFileRule;
extern const FileRule kTaxFileRule;
extern const FileRule kSharedJobFileRule;

// The rules of the other programs' files, on the same template.
extern const FileRule kDepartmentFileRule;        // XQDEPT: "*** Not in file ***" in the name
extern const FileRule kOfficeFileRule;            // XQOFFICE
extern const FileRule kBillingCategoryFileRule;   // BILLCAT: "** Not a billing category"
extern const FileRule kClientRateFileRule;        // PBRATES
extern const FileRule kFinanceTermsFileRule;      // ARCLFIN
extern const FileRule kApprovedJobsFileRule;      // PBOKJOBS
extern const FileRule kPrinterFileRule;           // XQPRNTRS
extern const FileRule kTimeHistoryFileRule;       // THMASTER: only when TH is installed
extern const FileRule kProfitFileRule;            // PRMAST: only when PR is installed
extern const FileRule kDictionaryFileRule;        // XQIDX

bool TimeHistoryInstalled(const Frame& f);     // ModuleFlags TH non-zero
bool ProfitReportingInstalled(const Frame& f); // ModuleFlags PR non-zero

// Not-found texts.
inline constexpr const char* kNotInJobFile = "*** Not in Job file ***";
inline constexpr const char* kNotInFile = "*** Not in file ***";
inline constexpr const char* kNotInEmployeeFile = "* Not in Employee file *";
inline constexpr const char* kNotAssigned = "* Not Assigned  *";
inline constexpr const char* kNotInEstimateFile = "**Not in Estimate File**";
inline constexpr const char* kNotABillingCategory = "** Not a billing category";

// The positions of ModuleFlags: PB, PR, GL, AR, MB, AP, TH.
inline constexpr int kModulePB = 0, kModulePR = 1, kModuleGL = 2, kModuleAR = 3, kModuleMB = 4,
                     kModuleAP = 5, kModuleTH = 6;

}  // namespace frame
