#include "utilities/idxbuild/idxbuild_rebuild.h"

#include <algorithm>

#include "frame/console_helpers.h"
#include "frame/data_access.h"
#include "frame/file_access.h"
#include "frame/free_file_number.h"
#include "frame/locks.h"
#include "frame/station_files.h"
#include "platform/console/keys.h"
#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/files/dos_path.h"
#include "platform/files/random_file.h"
#include "platform/index/index_writer.h"
#include "platform/io/file_errors.h"
#include "platform/io/host_file.h"
#include "platform/runtime/screen_services.h"
#include "platform/scope_guard.h"
#include "utilities/idxbuild/idxbuild_screens.h"

namespace utilities::idxbuild {
namespace {

namespace ix = platform::index;
namespace dm = platform::datamanager;

constexpr int kCheckRow = 8;
constexpr int kNoteRow = 16;
constexpr int kWorkRow = 20;
constexpr int kIndexingColumn = 35;
constexpr int kPurgingColumn = 36;
// The DataManager's second control word at the open test (its meaning is
// the DataManager's own).
constexpr int kIndexWorkFileNumber = 7;
// How long the rebuild waits for a file another workstation holds.
constexpr int kHoldWaitMs = 10000;
constexpr std::size_t kCopyChunk = 256 * 1024;

void Normal(frame::Frame& f, int row, int column, std::string_view text) {
  f.console->Write(row, column, text, frame::NormalPair(f).attr());
  f.console->Present();
}

void ClearRow(frame::Frame& f, int row) {
  platform::RowMessageService(*f.console, row, "", frame::NormalPair(f).attr());
}

// The file's hold for the time of its rebuild, the hold of the DataManager's
// op 19 taken on the data file directly: other workstations' operations on
// the file wait for it (or are told the file is busy), so none of their
// updates is lost, and the DataManager here never opens the pair (an open
// reads the whole index in, which would make the rebuild's memory grow with
// the file). A journal of the file a writer left behind is first put right
// by an open through the DataManager.
class FileHold {
 public:
  FileHold(Reindex& r, const ReindexFileNames& names) {
    const std::string journal = platform::HostPath(names.data_dir + names.logical_name + ".JNL");
    if (names.InDataPath() && dm::JournalPending(journal)) OpenAndClose(r.frame, names.logical_name);
    if (!hold_.Acquire(platform::HostPath(names.DataPathName()), kHoldWaitMs)) {
      throw ReindexRefused(frame::kErrorLockFailed,
                           names.DataPathName() + " is in use by another workstation: its index is not rebuilt now.");
    }
    if (names.InDataPath() && dm::JournalPending(journal)) {
      throw ReindexRefused(platform::kErrorDataManagerIo, names.logical_name +
                                                              ".JNL holds a write that cannot be undone yet: " +
                                                              names.data_file + " is left as it is.");
    }
  }

 private:
  dm::DirectHold hold_;
};

// Method 2: whether the DataManager refuses to open the file.
bool CheckIndexOpens(Reindex& r, const ReindexFileNames& names) {
  frame::Frame& f = r.frame;
  platform::RowMessageService(*f.console, kCheckRow, "Checking on file     : " + names.description,
                              frame::NormalPair(f).attr());
  platform::RowMessageService(*f.console, kCheckRow + 1, "Data  file name      : " + names.DataPathName(),
                              frame::NormalPair(f).attr());
  platform::RowMessageService(*f.console, kCheckRow + 2, "Index file name      : " + names.IndexPathName(),
                              frame::NormalPair(f).attr());
  f.console->Present();
  // An error of the open counts as a failed open.
  const bool needs = !OpenAndClose(f, names.data_file, kIndexWorkFileNumber);
  for (int row = 3; row <= 23; ++row) ClearRow(f, row);
  return needs || names.data_file == r.rebuilt_last;
}

// A pre-file beside the data file is handed to the DataManager (op 90).
void ApplyPreFile(Reindex& r, const ReindexFileNames& names) {
  frame::Frame& f = r.frame;
  const std::string pre = names.data_dir + PreFileNameOf(names.data_file);
  platform::io::Fd fd;
  if (platform::io::Open(platform::HostPath(pre), platform::io::OpenMode::kRead, fd) != 0) return;
  off_t length = 0;
  const bool sized = platform::io::Size(fd.get(), length) == 0;
  fd.Reset();
  if (!sized || length < 1) return;
  std::string name = names.DataPathName();
  name.resize(50, ' ');
  auto& buffer = f.chain.PreFileBuffer;
  buffer[0] = static_cast<std::uint8_t>(std::min<std::size_t>(names.DataPathName().size(), 50));
  std::copy(name.begin(), name.end(), buffer.begin() + 1);
  f.data.key_buffer = name;
  const int saved_control2 = f.data.control2;
  f.data.control2 = 0;
  f.data.op = platform::kOpApplyPreFile;
  frame::CallDataManager(f);
  f.data.control2 = saved_control2;
}

std::string TailNote(const ReindexFileNames& names, const NewDataFile& copy) {
  switch (copy.tail) {
    case NewDataFile::Tail::kCompleted:
      return names.data_file + " ended in a partial record: it is completed with zero bytes and kept.";
    case NewDataFile::Tail::kCut:
      return names.data_file + " ended in a partial record that held nothing: it is removed.";
    case NewDataFile::Tail::kWhole:
      break;
  }
  return "";
}

// The purge, or the copy that makes a data file whole: the new data file in
// the station's work directory, or "" when the old one stands as it is.
std::string WriteReplacementData(Reindex& r, const ReindexFileNames& names, bool purge) {
  frame::Frame& f = r.frame;
  const std::string data = platform::HostPath(names.DataPathName());
  const std::string target = PurgeFileName(f, names.data_dir);
  KillFileWithRetry(f, target);
  int data_number = frame::FreeFileNumber(f, 1);
  int purge_number = frame::FreeFileNumber(f, 1);
  const std::uint64_t length = platform::io::File(data, platform::io::OpenMode::kRead).Size();
  if (purge) {
    ShowReindexFileScreen(f, names, ix::DataRecordCount(length, names.record_length));
    Normal(f, kWorkRow, kPurgingColumn, "Purging...");
  }
  NewDataFile copy;
  try {
    copy = WriteNewDataFile(data, platform::HostPath(target), names.record_length, purge);
  } catch (...) {
    KillFileWithRetry(f, target);
    throw;
  }
  frame::ReleaseOpenFile(f, data_number);
  frame::ReleaseOpenFile(f, purge_number);
  if (purge) ClearRow(f, kWorkRow);
  if (const std::string note = TailNote(names, copy); !note.empty()) Normal(f, kNoteRow, 1, note);
  if (copy.dropped == 0 && copy.tail == NewDataFile::Tail::kWhole && !copy.made_empty_record) {
    KillFileWithRetry(f, target);  // nothing changed: the file stands as it is
    return "";
  }
  return platform::HostPath(target);
}

// Builds the index of the held file and puts it in place (with the new data
// file, when there is one).
void RebuildHeldFile(Reindex& r, std::size_t slot, const ReindexFileNames& names, bool purge) {
  frame::Frame& f = r.frame;
  const std::string data = platform::HostPath(names.DataPathName());
  const std::string index = platform::HostPath(names.IndexPathName());
  dm::SettlePairReplacement(data, index);  // what a rebuild stopped before left
  if (!frame::EnsureStationDirectory(names.data_dir)) {
    throw platform::ProgramError(platform::kErrorPathNotFound,
                                 "cannot make " + frame::StationDirectory(names.data_dir));
  }
  const std::uint64_t length = platform::io::File(data, platform::io::OpenMode::kRead).Size();
  const bool whole = length > 0 && length % static_cast<std::uint64_t>(names.record_length) == 0;
  const std::string new_data = purge || !whole ? WriteReplacementData(r, names, purge) : "";

  const int width = r.slots[slot].key_width;
  f.chain.SortRecordLength = static_cast<std::int16_t>(width + 5);
  f.chain.SortKeyLengths[0] = static_cast<std::int16_t>(width + 5);
  f.chain.SortOutputFile = ix::MergeOutputName(f.CompanyCode);
  ix::RebuildRequest request;
  request.data_file = new_data.empty() ? data : new_data;
  request.index_file = index;
  request.key_slots = r.slots;
  request.main_slot = slot;
  request.work_dir = platform::HostPath(frame::StationDirectory(names.data_dir));
  request.company_code = f.CompanyCode;
  request.install = false;
  request.prepared = [&](std::uint32_t records) { ShowReindexFileScreen(f, names, records); };
  request.record_counter = [&](std::uint32_t record) { ShowRecordCounter(f, record); };
  request.status_line = [&](std::string_view text) { ShowStatusLine(f, text); };
  request.indexing = [&] {
    f.chain.RunStatus = 0;
    f.chain.SortRecordLength = static_cast<std::int16_t>(width + 7);
    if (f.NetworkFlag != 0) NetworkFileCall(f, "", SortedKeyFileName(f, names.data_dir));
    Normal(f, kWorkRow, kIndexingColumn, "Indexing...");
  };
  ix::RebuildResult built;
  try {
    built = ix::RebuildIndex(request);
  } catch (...) {
    if (!new_data.empty()) KillFileWithRetry(f, new_data);
    throw;
  }
  ClearRow(f, kWorkRow);

  if (new_data.empty()) {
    platform::io::ReplaceFile(built.work_index, index);
  } else {
    // A replacement broken off is settled: the old pair or the new, never a mix.
    platform::ScopeGuard settle([&] { dm::SettlePairReplacement(data, index); });
    dm::ReplacePair(data, index, new_data, built.work_index);
    settle.Dismiss();
    NetworkFileCall(f, names.data_dir, names.data_file);
  }
  NetworkFileCall(f, names.data_dir, names.index_file);
  f.data.file_name = names.data_file;
  frame::QueryFileLock(f);
  r.rebuilt_last = names.data_file;
}

void ReindexOneFile(Reindex& r, std::size_t slot, ReindexFileNames& names) {
  frame::Frame& f = r.frame;
  const ix::KeySlot& main = r.slots[slot];
  if (r.select && !main.reindex_mark) return;
  // The data and index file names through the name service.
  f.data.file_name = names.data_file;
  std::string second = names.index_file;
  frame::MakeFileName(f, second);
  names.data_file = f.data.file_name;
  names.index_file = second;
  ApplyPreFile(r, names);
  if (r.check_opens && !CheckIndexOpens(r, names)) return;
  ClearRow(f, kNoteRow);
  const FileHold hold(r, names);
  RebuildHeldFile(r, slot, names, r.select && main.purge_mark);
}

// One key typed during the rebuild is read after the file: Esc stops the run
// unless the next slot is the data file just rebuilt.
bool StopRequested(Reindex& r, std::size_t next_slot) {
  const std::optional<std::string> key = r.frame.console->PollKey();
  if (!key || *key != platform::keys::kEsc) return false;
  return next_slot >= r.slots.size() || PlainDataFileName(r.slots[next_slot]) != r.rebuilt_last;
}

}  // namespace

ReindexFileNames SetIndexFileNames(const Reindex& r, std::size_t slot) {
  const ix::KeySlot& s = r.slots[slot];
  ReindexFileNames names;
  names.data_dir = InCurrentDirectory(s) ? "" : r.frame.chain.DataPath;
  names.data_file = PlainDataFileName(s);
  names.index_file = IndexFileNameOf(names.data_file);
  names.logical_name = names.data_file.substr(0, names.data_file.find('.'));
  names.description = s.description;
  names.record_length = s.record_length;
  return names;
}

NewDataFile WriteNewDataFile(const std::string& from, const std::string& to, int record_length, bool drop_empty) {
  namespace io = platform::io;
  const std::size_t length = static_cast<std::size_t>(record_length);
  io::File in(from, io::OpenMode::kRead);
  io::File out(to, io::OpenMode::kReplace);
  NewDataFile result;
  const std::uint64_t size = in.Size();
  const std::size_t chunk_bytes = std::max<std::size_t>(1, kCopyChunk / length) * length;
  const std::string empty(length, '\0');
  std::uint64_t read_at = 0, write_at = 0;
  std::string kept;
  while (read_at < size) {
    std::string chunk = in.ReadAt(read_at, chunk_bytes);
    if (chunk.empty()) break;
    read_at += chunk.size();
    if (chunk.size() % length != 0) {
      // The partial record at the end: whole when it holds anything.
      const std::size_t tail = chunk.size() % length;
      const bool holds_nothing = std::all_of(chunk.end() - static_cast<std::ptrdiff_t>(tail), chunk.end(),
                                             [](char c) { return c == '\0'; });
      result.tail = holds_nothing ? NewDataFile::Tail::kCut : NewDataFile::Tail::kCompleted;
      if (holds_nothing) {
        chunk.resize(chunk.size() - tail);
      } else {
        chunk.resize(chunk.size() - tail + length, '\0');
      }
    }
    kept.clear();
    for (std::size_t at = 0; at < chunk.size(); at += length) {
      const std::string_view record(chunk.data() + at, length);
      if (drop_empty && record == empty) {
        ++result.dropped;
        continue;
      }
      kept.append(record);
      ++result.records;
    }
    out.WriteAt(write_at, kept);
    write_at += kept.size();
  }
  if (result.records == 0) {
    out.WriteAt(0, empty);
    result.records = 1;
    result.made_empty_record = true;
  }
  out.Sync();
  out.Close();
  return result;
}

void ReindexFiles(Reindex& r) {
  if (r.select) {
    FileSelectionScreen(r);
    if (r.cancelled) return;
  }
  frame::Frame& f = r.frame;
  frame::ScreenHeader(f);
  for (std::size_t i = 0; i < r.slots.size(); ++i) {
    const ix::KeySlot& slot = r.slots[i];
    ReindexFileNames names = SetIndexFileNames(r, i);
    // Every listed file is opened once; one that is not there is made empty.
    // (The name service maps the name; the directory is the host's.)
    f.data.file_name = names.data_file;
    std::string none;
    frame::MakeFileName(f, none);
    platform::RandomFile(names.data_dir + f.data.file_name, slot.record_length, platform::RandomFile::Mode::kCreate)
        .Close();
    ReindexOneFile(r, i, names);
    if (slot.IsMainSlot() && slot.continuation_count < 0) i += static_cast<std::size_t>(-slot.continuation_count);
    if (StopRequested(r, i + 1)) break;
  }
}

}  // namespace utilities::idxbuild
