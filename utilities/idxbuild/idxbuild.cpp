#include "utilities/idxbuild/idxbuild.h"

#include <filesystem>
#include <system_error>

#include "frame/console_helpers.h"
#include "frame/data_access.h"
#include "frame/locks.h"
#include "frame/program_startup.h"
#include "frame/program_switch.h"
#include "frame/station_files.h"
#include "platform/console/keys.h"
#include "platform/files/dos_path.h"
#include "platform/io/host_file.h"
#include "platform/runtime/screen_services.h"
#include "platform/station/station_id.h"
#include "platform/text/text.h"
#include "utilities/idxbuild/idxbuild_control.h"
#include "utilities/idxbuild/idxbuild_files.h"
#include "utilities/idxbuild/idxbuild_rebuild.h"
#include "utilities/idxbuild/idxbuild_screens.h"

namespace utilities::idxbuild {
namespace {

namespace fs = std::filesystem;

constexpr int kLoadingRow = 10;
constexpr int kBadControlRow = 22;
constexpr int kBadControlColumn = 2;
constexpr int kRefusalRow = 23;
constexpr int kMessageRow = 25;
constexpr const char* kRunLockName = "IDXBUILD";

int DictionaryOp(Reindex& r, int op) {
  r.frame.data.op = op;
  return frame::AccessFile(r.frame, r.dictionary, frame::kDictionaryFileRule);
}

void ControlFileErrorScreen(Reindex& r) {
  frame::Frame& f = r.frame;
  f.console->Beep();
  f.console->SetCursor(kMessageRow, 1);
  f.message = "Reindex control file error ...press <Esc>... call Halvorine";
  frame::ShowMessage(f);
  while (f.console->WaitKey() != platform::keys::kEsc) {
  }
}

// This station runs one rebuild at a time: its work files are its own.
void TakeRunLock(Reindex& r) {
  const std::string dir = frame::StationDirectory(r.frame);
  if (!frame::EnsureStationDirectory(r.frame) ||
      r.run_lock.Lock(platform::HostPath(dir), kRunLockName, 0) != 0) {
    throw ReindexRefused(frame::kErrorLockFailed, "Another rebuild of indexes runs under this workstation's name (" +
                                                      platform::StationId() + ").");
  }
}

// A rebuild stopped between the renames of a data file and its index left
// a marker beside the data file: each such file is opened once (the open
// settles it) before this station's work files are cleared away.
void SettleStoppedReplacements(Reindex& r) {
  frame::Frame& f = r.frame;
  std::error_code ec;
  const std::string dir = platform::HostPath(f.chain.DataPath.empty() ? "." : f.chain.DataPath);
  for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= 5 && name.compare(name.size() - 4, 4, ".RPL") == 0)
      OpenAndClose(f, name.substr(0, name.size() - 4));
  }
}

// Removes this station's work files in one data file directory.
void RemoveWorkFiles(const frame::Frame& f, const std::string& data_dir) {
  std::error_code ec;
  const std::string dir = frame::StationDirectory(data_dir);
  for (fs::directory_iterator it(platform::HostPath(dir), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsWorkFileName(f, name)) (void)platform::io::Remove(platform::HostPath(dir + name));
  }
}

// The sorted key files of this company are gone at the end (this
// station's, and those of the names in DataPath and the current directory);
// a deletion that fails is no fault.
void KillSortWorkFiles(Reindex& r) {
  const frame::Frame& f = r.frame;
  const std::string co = f.CompanyCode;
  for (const std::string& dir : {f.chain.DataPath, std::string()}) {
    for (const std::string& name : {"IDXSORT." + co, "SORTKEY." + co}) (void)platform::io::Remove(platform::HostPath(dir + name));
    (void)platform::io::Remove(platform::HostPath(SortedKeyFileName(f, dir)));
  }
  (void)platform::io::Remove(platform::HostPath(f.chain.DataPath + frame::SortKeyFileName(f)));
}

void OnePass(Reindex& r) {
  frame::Frame& f = r.frame;
  r.last_pass = true;
  r.restore_default = false;
  frame::ScreenHeader(f);
  DictionaryOp(r, platform::kOpOpen);
  r.cancelled = false;
  ChooseReindexMethod(r);
  if (r.answer == kAnswerEsc) {
    DictionaryOp(r, platform::kOpClose);
  } else {
    // The DataManager lets go of every file; the dictionary is opened again
    // for the reads of the control file.
    f.data.file_name = frame::kDictionaryFileRule.logical_name;
    f.data.control1 = r.dictionary.words.control1;
    f.data.control2 = r.dictionary.words.control2;
    f.data.op = platform::kOpReset;
    frame::CallDataManager(f);
    r.dictionary.words = {};
    DictionaryOp(r, platform::kOpOpen);
    ReadReindexControlFile(r);
    DictionaryOp(r, platform::kOpClose);
    if (r.too_many_lines) {
      ControlFileErrorScreen(r);
    } else {
      ReindexFiles(r);
    }
  }
  if (r.restore_default) f.chain.SortDataFile = kDefaultControlFile;
}

}  // namespace

void ReindexMain(Reindex& r) {
  frame::Frame& f = r.frame;
  try {
    f.chain.ProgramName = kProgramName;
    f.chain.ScreenTitle = kScreenTitle;
    if (platform::text::Trim(f.CompanyCode).empty()) f.CompanyCode = "$$$";
    TakeRunLock(r);
    SettleStoppedReplacements(r);
    RemoveWorkFiles(f, f.chain.DataPath);
    RemoveWorkFiles(f, "");
    do {
      OnePass(r);
    } while (!r.last_pass);
  } catch (const ReindexRefused& refused) {
    r.refusal = refused.message();
    throw;
  }
  frame::ScreenHeader(f);
  f.console->ShowCursor(false);
  platform::RowMessageService(*f.console, kLoadingRow, "Loading next program.", frame::NormalPair(f).attr());
  f.console->Present();
  KillSortWorkFiles(r);
}

void BadControlFileHook(Reindex& r) {
  frame::Frame& f = r.frame;
  const std::uint8_t normal = frame::NormalPair(f).attr();
  if (f.error_number >= 120 && f.error_number <= 125) {
    f.console->Write(kBadControlRow, kBadControlColumn, "Bad reindex control file " + f.chain.SortDataFile + ".",
                     normal);
  }
  if (!r.refusal.empty()) f.console->Write(kRefusalRow, kBadControlColumn, r.refusal.substr(0, 78), normal);
  f.console->Present();
}

void ExitToNextProgram(Reindex& r) {
  frame::Frame& f = r.frame;
  if (f.second_trap) {
    DictionaryOp(r, platform::kOpClose);
    frame::ResetDataManager(f);
    f.chain.RunStatus = 1;
  }
  r.run_lock.ReleaseAll();
  frame::SwitchToNextProgram(f);
}

int RunIdxbuild(Reindex& r) {
  frame::ProgramHooks hooks;
  hooks.main_routine = [&r](frame::Frame&) { ReindexMain(r); };
  hooks.end_step = [&r](frame::Frame&) { ExitToNextProgram(r); };
  hooks.error_precheck = [&r](frame::Frame&) { BadControlFileHook(r); };
  return frame::RunProgram(r.frame, hooks);
}

}  // namespace utilities::idxbuild
