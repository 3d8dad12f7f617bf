/*
 * Sorts a data file by way of work files: the keys of the selected records go into sorted runs,
 * the runs are merged into one key file, and that file becomes the output or guides a copy of the
 * records. RecordSortMain does these steps in order and leaves by an exception when one fails.
 * RecordSortEnd follows as the end step, cleans up if an error was trapped, and switches to the
 * next program. Record numbers tie the stages together, since a key entry refers to its record by
 * its position in the data file.
 */
#include "utilities/recsort/recsort.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frame/program_startup.h"
#include "frame/program_switch.h"
#include "frame/records/sort_key_entry.h"
#include "frame/station_files.h"
#include "platform/files/dos_path.h"
#include "platform/files/net_file_service.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "platform/files/random_file.h"
#include "utilities/recsort/recsort_key.h"
#include "utilities/recsort/recsort_merge.h"
#include "utilities/recsort/recsort_request.h"
#include "utilities/recsort/recsort_run.h"
#include "utilities/recsort/recsort_screen.h"
#include "utilities/recsort/recsort_selection.h"
#include "utilities/recsort/recsort_work_files.h"

namespace utilities::recsort {
namespace {

namespace records = frame::records;

// Only a record of zero bytes throughout is an empty slot.
bool IsEmptyRecord(const char* record, int length) {
  return std::all_of(record, record + length, [](char c) { return c == '\0'; });
}

// The data file for reading; a missing file is read as an empty one (and
// not made).
SequentialReader OpenDataFile(const std::string& name, int record_length) {
  try {
    return SequentialReader(name, record_length);
  } catch (const platform::ProgramError& e) {
    // Other errors go on to the caller. For a missing file the result is a reader that is not
    // open, which the callers test with IsOpen() before using it.
    if (e.number() != platform::kErrorFileNotFound) throw;
    return {};
  }
}

void CloseRun(frame::Frame& f, SortRun& run, int key_length, int& runs) {
  ShowSortBanner(f, "SORTING");
  run.Sort();
  ShowSortBanner(f, "WRITING");
  // The counter is raised first, so run files are numbered from 1 and runs ends as the number of
  // files written.
  WriteRunFile(run, key_length, RunFileName(f, ++runs));
  run.Clear();
}

// Reads every record into runs and writes them out; the number of runs (at
// least one, which may hold only its end record).
int ReadIntoRuns(frame::Frame& f, const SortRequest& request, SequentialReader& data) {
  SortRun run(request.key_length);
  int runs = 0;
  std::int64_t r = 0;
  while (const char* bytes = data.IsOpen() ? data.Next() : nullptr) {
    // Counted before the record is tested, so skipped records use up numbers too. If record 2 of
    // three is empty, the entries carry 1 and 3, the numbers WriteSortedCopy needs to find the
    // records again.
    ++r;
    const std::string_view record(bytes, static_cast<std::size_t>(request.record_length));
    if (IsEmptyRecord(bytes, request.record_length) || !RecordSelected(request.selection, record)) continue;
    // Testing before a record is added, not after, avoids a needless empty run: when the last
    // selected record just fills the run, the call after the loop writes it.
    if (run.Full()) {
      CloseRun(f, run, request.key_length, runs);
      ShowSortBanner(f, "READING");
    }
    // The key is built directly in the run's own storage, and Add then enters it with its record
    // number, so the two calls belong together in this order.
    BuildKey(request, record, run.NextKey());
    run.Add(records::RecordNumberField(r));
  }
  // Runs even when nothing was selected, so the merge has a file to work on.
  CloseRun(f, run, request.key_length, runs);
  return runs;
}

// The selected records themselves in the order of the key file.
void WriteSortedCopy(frame::Frame& f, const SortRequest& request, const std::string& key_file,
                     const std::string& data_name, const std::string& output_name) {
  ShowSortBanner(f, "CREATING OUTPUT FILE");
  const std::string copy_name = CopyFileName(f);
  {
    // The block closes the key file and the copy before they are removed and renamed below.
    SequentialReader keys(key_file, records::SortKeyEntryLength(request.key_length));
    SequentialWriter copy(copy_name, request.record_length);
    platform::RandomFile data;
    std::string record;
    while (const char* entry = keys.Next()) {
      const std::uint16_t number = records::EntryRecordNumber(entry);
      if (number == records::kEndRecordField) break;
      // Opened at the first real entry. When the data file is missing, the key file holds just its
      // end record, so the loop stops before this and an empty copy is made.
      if (!data.IsOpen()) data = platform::RandomFile(data_name, request.record_length, platform::RandomFile::Mode::kReadOnly);
      data.ReadRecord(number, record);
      copy.Put(record.data());
    }
    copy.Finish();
  }
  RemoveFile(key_file);
  // The output name appears once the copy is complete; until then the data sits under a work file
  // name.
  RenameFile(copy_name, output_name);
}

void TellTheNetwork(frame::Frame& f, const std::string& output_name) {
  int status = 0;
  platform::NetFileService(output_name + std::string(1, '\0'), status);
  // Name and status are stored before the throw, so they are in the frame when the error is
  // handled.
  f.data.file_name = output_name;
  f.data.status = status;
  if (status != 0) throw platform::ProgramError(kErrorNetworkCall, "network file call on " + output_name);
}

SortRequest ReadCheckedRequest(frame::Frame& f) {
  try {
    SortRequest request = ReadSortRequest(f.chain);
    CheckSortFileNames(f, request);
    return request;
  } catch (const SortRefused& refused) {
    ShowRefusal(f, refused.message());
    // Rethrows the same exception after showing it, so the caller still gets a SortRefused.
    throw;
  }
}

}  // namespace

void RemoveWorkFiles(const frame::Frame& f) {
  std::error_code error;
  // With the error code form, a directory that is missing or cannot be read ends the loop quietly
  // instead of throwing. That matters because the error exit calls this too.
  std::filesystem::directory_iterator it(platform::HostPath(frame::StationDirectory(f)), error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsWorkFileName(f, name)) RemoveFile(frame::StationDirectory(f) + name);
  }
}

void RecordSortMain(frame::Frame& f) {
  // Checked before any file is touched, so a refused request leaves the old output in place.
  const SortRequest request = ReadCheckedRequest(f);
  f.chain.SortKeyLengths[0] = static_cast<std::int16_t>(request.key_length);
  if (!frame::EnsureStationDirectory(f)) {
    throw platform::ProgramError(platform::kErrorPathNotFound, "cannot make " + frame::StationDirectory(f));
  }
  RemoveWorkFiles(f);  // what a run that was stopped left behind
  const std::string data_name = f.chain.DataPath + request.data_file;
  const std::string output_name = f.chain.DataPath + request.output_file;
  // Opened before the old output is removed: if the data file exists but cannot be opened, the old
  // output survives.
  SequentialReader data = OpenDataFile(data_name, request.record_length);
  RemoveFile(output_name);  // the old output; that it is not there is no fault

  const std::int64_t count = data.IsOpen() ? data.count() : 0;
  ShowSortBanner(f, "READING");
  ShowRecordCount(f, count);
  // Entries hold record numbers in 16 bits, so the limit applies to every record in the file, not
  // just the selected ones. A file of 65536 records is refused even if ten of them are live.
  if (count > records::kMaxSortedRecordNumber) {
    const SortRefused refused(kErrorTooManyRecords, request.data_file + " holds " + std::to_string(count) +
                                                        " records: at most 65535 can be sorted.");
    ShowRefusal(f, refused.message());
    throw refused;
  }
  const int runs = ReadIntoRuns(f, request, data);
  // The reader is done here; WriteSortedCopy opens the data file again by name for reading by
  // record number.
  data.Close();

  ShowSortBanner(f, "MERGING");
  const std::string key_file = MergeAllRuns(f, runs, request.key_length);
  if (request.copy_records) {
    WriteSortedCopy(f, request, key_file, data_name, output_name);
  } else {
    RenameFile(key_file, output_name);
  }

  // Set before the network call. If that call fails, RecordSortEnd sets the status to 1 and
  // empties SelectionSpec itself.
  f.chain.RunStatus = 0;
  if (f.NetworkFlag != 0) TellTheNetwork(f, output_name);
  f.chain.SelectionSpec.clear();
}

void RecordSortEnd(frame::Frame& f) {
  // Set when an error was trapped. The switch below happens in both cases, so the next program
  // learns of a failure through RunStatus.
  if (f.second_trap) {
    RemoveWorkFiles(f);
    f.chain.RunStatus = 1;
    f.chain.SelectionSpec.clear();
  }
  frame::SwitchToNextProgram(f);
}

int RunRecordSort(RecordSort& program) {
  frame::ProgramHooks hooks;
  hooks.main_routine = RecordSortMain;
  hooks.end_step = RecordSortEnd;
  return frame::RunProgram(program.frame, hooks);
}

}  // namespace utilities::recsort
