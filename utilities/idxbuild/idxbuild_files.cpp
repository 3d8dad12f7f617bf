/*
 * Names the files a rebuild works with, draws its progress on the screen and wraps the file
 * operations it repeats. The name functions derive index and work file names from a slot's data
 * file name, the station's directory and the company code. The screen functions write through the
 * frame's console and present the result. Deletion, the trial open and the network call turn to
 * the platform's services, and the trial open borrows the frame's shared DataManager call block.
 */
#include "utilities/idxbuild/idxbuild_files.h"

#include <algorithm>
#include <cerrno>

#include "frame/console_helpers.h"
#include "frame/data_access.h"
#include "frame/station_files.h"
#include "platform/datamanager/data_manager.h"
#include "platform/files/dos_path.h"
#include "platform/files/net_file_service.h"
#include "platform/io/file_errors.h"
#include "platform/io/host_file.h"
#include "platform/program_error.h"
#include "platform/runtime/screen_services.h"

namespace utilities::idxbuild {
namespace {

constexpr int kFileScreenRow = 8;
constexpr int kCounterRow = 14;
// The label "Currently reindexing : " is 23 characters long, so the number starts right behind it;
// a change to the label has to move this column too.
constexpr int kCounterColumn = 24;
constexpr int kStatusRow = 20;
constexpr int kDeleteAttempts = 5;

// For a name without a dot, find gives npos and substr then returns the whole name.
std::string UpToFirstDot(const std::string& name) { return name.substr(0, name.find('.')); }

void Line(frame::Frame& f, int row, std::string_view text) {
  platform::RowMessageService(*f.console, row, text, frame::NormalPair(f).attr());
}

}  // namespace

bool InCurrentDirectory(const platform::index::KeySlot& slot) {
  // The test for an empty name comes first, so an unused slot counts as not being in the current
  // directory.
  return !slot.data_file_name.empty() && slot.data_file_name[0] == '*';
}

std::string PlainDataFileName(const platform::index::KeySlot& slot) {
  return InCurrentDirectory(slot) ? slot.data_file_name.substr(1) : slot.data_file_name;
}

std::string IndexFileNameOf(const std::string& data_file) { return UpToFirstDot(data_file) + ".IDX"; }

std::string PreFileNameOf(const std::string& data_file) {
  const std::size_t dot = data_file.find('.');
  // JOB.DAT has its dot at 3, so four characters are kept, dot included, and the result is
  // JOB.PRE.
  return (dot == std::string::npos ? "" : data_file.substr(0, dot + 1)) + "PRE";
}

std::string SortedKeyFileName(const frame::Frame& f, const std::string& data_dir) {
  return frame::StationDirectory(data_dir) + "IDXSORT." + f.CompanyCode;
}

std::string PurgeFileName(const frame::Frame& f, const std::string& data_dir) {
  return frame::StationDirectory(data_dir) + "QRXPURGE." + f.CompanyCode;
}

// The match is exact and case-sensitive, company code included, so the work files of another
// company in the same directory are not taken for this one's.
bool IsWorkFileName(const frame::Frame& f, const std::string& name) {
  const std::string tail = "." + f.CompanyCode;
  for (const char* fixed : {"KEY", "IDXSORT", "IDXSORTD", "QRXPURGE"}) {
    if (name == fixed + tail) return true;
  }
  // sort001 and on: "sort", three digits or more, the company code.
  if (name.size() < 7 + tail.size() || name.compare(0, 4, "sort") != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string digits = name.substr(4, name.size() - 4 - tail.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FiveDigitField(std::uint32_t n) {
  const std::string digits = std::to_string(n);
  // 42 becomes three blanks and 42, while 123456 keeps its six digits and runs past the field.
  return digits.size() >= 5 ? digits : std::string(5 - digits.size(), ' ') + digits;
}

void ShowReindexFileScreen(frame::Frame& f, const ReindexFileNames& names, std::uint32_t records) {
  Line(f, kFileScreenRow, "File to be reindexed : " + names.description);
  Line(f, kFileScreenRow + 1, "Data  file name      : " + names.DataPathName());
  Line(f, kFileScreenRow + 2, "Index file name      : " + names.IndexPathName());
  Line(f, kFileScreenRow + 3, "");
  Line(f, kFileScreenRow + 4, "# of records in file : " + FiveDigitField(records));
  Line(f, kFileScreenRow + 5, "");
  Line(f, kCounterRow, "Currently reindexing : ");
  f.console->Present();
}

// Record 1 is presented at once, then 1025, 2049 and so on; numbers in between are written to the
// console but wait for the next Present.
void ShowRecordCounter(frame::Frame& f, std::uint32_t record_number) {
  f.console->Write(kCounterRow, kCounterColumn, FiveDigitField(record_number), frame::NormalPair(f).attr());
  // The terminal is brought up to date now and then, not for every record.
  if (record_number % 1024 == 1) f.console->Present();
}

void ShowStatusLine(frame::Frame& f, std::string_view text) {
  Line(f, kStatusRow, "");
  if (text.empty()) {
    f.console->ShowCursor(false);
  } else {
    // A text of 20 characters starts at 41 - 10 = 31; one of 21 gives 30.5, which the cast cuts to
    // 30.
    const int column = static_cast<int>(41 - static_cast<double>(text.size()) / 2);
    f.console->Write(kStatusRow, column, text, frame::NormalPair(f).attr());
    f.console->SetCursor(kStatusRow, column + static_cast<int>(text.size()));
    f.console->ShowCursor(true);
  }
  f.console->Present();
}

void KillFileWithRetry(frame::Frame& f, const std::string& name) {
  int error = 0;
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (f.NetworkFlag != 0) {
      int status = 0;
      platform::NetFileService(name + std::string(1, '\0'), status);
    }
    error = platform::io::Remove(platform::HostPath(name));
    // ENOTDIR means that part of the path is no directory, so the file cannot exist and the aim is
    // met.
    if (error == 0 || error == ENOENT || error == ENOTDIR) return;
  }
  platform::io::RaiseFileError(error, "cannot delete", name);
}

bool OpenAndClose(frame::Frame& f, const std::string& name, int control2) {
  // The call block is shared with the rest of the program, so both control words are put back on
  // every path below; file_name and op keep the values set here.
  const int saved_control1 = f.data.control1, saved_control2 = f.data.control2;
  f.data.file_name = name;
  f.data.control1 = 0;
  f.data.control2 = control2;
  f.data.op = platform::kOpOpen;
  bool done = false;
  try {
    if (frame::CallDataManager(f) == platform::kStatusOk) {
      f.data.op = platform::kOpClose;
      frame::CallDataManager(f);
      done = true;
    }
  } catch (const platform::ProgramError&) {
  }
  f.data.control1 = saved_control1;
  f.data.control2 = saved_control2;
  return done;
}

void NetworkFileCall(frame::Frame& f, const std::string& data_dir, const std::string& name) {
  if (f.NetworkFlag == 0) return;
  int status = 0;
  platform::NetFileService(data_dir + name + std::string(1, '\0'), status);
  if (status != 0) throw platform::ProgramError(kErrorNetworkCall, "network file call on " + data_dir + name);
}

}  // namespace utilities::idxbuild
