#include "reports/rptview/rptview_save.h"

#include <algorithm>

#include "forms/prompt_field.h"
#include "frame/console_helpers.h"
#include "platform/editing/line_input.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_exists.h"
#include "platform/files/file_ops.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "reports/rptview/rptview_screen.h"

namespace reports {

namespace {

namespace pe = platform::editing;

constexpr char kMark = '\xff';
constexpr int kQuestionRow = 25;
constexpr int kPathRow = 24;
// The renamed report names a file of another disk.
constexpr int kErrorRenameAcrossDisks = 74;

int ErrorOfRename(int dos_code) {
  switch (dos_code) {
    case platform::io::kDosFileNotFound: return platform::kErrorFileNotFound;
    case platform::io::kDosPathNotFound: return platform::kErrorPathNotFound;
    case platform::io::kDosAccessDenied: return platform::kErrorPermissionDenied;
    case platform::io::kDosNotSameDevice: return kErrorRenameAcrossDisks;
    default: return platform::kErrorDeviceIo;
  }
}

void ClearRow(frame::Frame& f, int row) {
  f.console->Fill(row, 1, 1, platform::kScreenCols, ' ', frame::NormalPair(f).attr());
}

// The one-field table of the question: a text of 8 capitals right after
// the question on row 25.
forms::FieldDefinition NameField() {
  forms::FieldDefinition field;
  field.Type = pe::kTypeText;
  field.Length = kSaveNameLength;
  field.Row = kQuestionRow;
  field.Column = static_cast<int>(std::string(kFileNameQuestion).size()) + 1;
  field.UpperCase = 1;
  return field;
}

// The file name question, edited by the form engine's line editor. Nothing
// when the operator pressed Esc.
std::optional<std::string> AskFileName(frame::Frame& f) {
  ClearRow(f, kQuestionRow);
  f.console->Write(kQuestionRow, 1, kFileNameQuestion, frame::NormalPair(f).attr());
  std::optional<std::string> name;
  const bool answered = forms::PromptField(f, NameField(), [&](const std::string& typed) {
    name = SaveNameOf(typed);
    // Checked again as a plain name of the data directory before any file call.
    if (name && platform::IsSafeBaseName(*name, kSaveNameLength)) return true;
    f.console->Beep();
    return false;
  }).has_value();
  ClearRow(f, kQuestionRow);
  if (!answered) return std::nullopt;
  return name;
}

// The report takes the typed name in one rename, which replaces a file of
// that name; a failure leaves both files as they were.
void SaveUnderName(frame::Frame& f, const std::string& report_name, const std::string& name) {
  const std::string target = SavedReportPath(f, name);
  ClearRow(f, kPathRow);
  f.console->Write(kPathRow, 1, target, frame::NormalPair(f).attr());
  const int code = platform::RenameReplacing(report_name, target);
  if (code != platform::io::kDosOk)
    throw platform::ProgramError(ErrorOfRename(code), "report not saved as " + target);
  ShowRowNotice(f, "Done ...press a key.");
  SoundTone(f, kSaveToneHz, kSaveToneTicks);
  frame::FlushKeyboard(f);
  frame::WaitAnyKey(f);
}

}  // namespace

bool HasDiskSaveMarks(const std::string& marks) {
  return !marks.empty() && marks.front() == kMark && marks.back() == kMark;
}

std::optional<std::string> SaveNameOf(const std::string& entry) {
  std::string name;
  for (const char c : entry) {
    if (c == ' ') continue;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
    name.push_back(c);
  }
  if (name.empty()) return std::nullopt;
  return name;
}

std::string SavedReportPath(const frame::Frame& f, const std::string& name) {
  std::string dir = f.chain.DataPath;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + name;
}

void SaveReportAsDiskFile(frame::Frame& f, SaveState& save, const std::string& report_name) {
  // An error broke off the save on an earlier run of the end: the report is
  // kept as it is.
  if (save.unfinished) return;
  std::string& marks = f.chain.DiskSaveMarks;
  if (HasDiskSaveMarks(marks)) {
    std::erase(marks, kMark);
    // Nothing to save (the report could not be made or opened), and nothing
    // that may be deleted.
    if (platform::FileExists(report_name) != platform::io::kDosOk) return;
    save.unfinished = true;
    const std::optional<std::string> name = AskFileName(f);
    if (name) SaveUnderName(f, report_name, *name);
    save.unfinished = false;
    if (name) return;
  }
  platform::DeleteFile(report_name);
}

}  // namespace reports
