#include "lists/sorted_key_reader.h"

#include <string>

#include "frame/free_file_number.h"
#include "frame/records/sort_key_entry.h"
#include "frame/station_files.h"
#include "platform/datamanager/data_manager.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"

namespace lists {
namespace {

namespace records = frame::records;

// A name from the ChainArea, under DataPath: it may not leave the directory.
std::string DataPathName(const frame::Frame& f, const std::string& name) {
  if (!frame::NamesFileInDataDirectory(f, name)) {
    throw platform::ProgramError(platform::kErrorBadFileName, "not a file of the data directory: " + name);
  }
  return f.chain.DataPath + name;
}

// Opened for reading; a missing file is left closed and reads as empty.
platform::RandomFile OpenIfThere(const std::string& name, int record_length) {
  try {
    return platform::RandomFile(name, record_length, platform::RandomFile::Mode::kReadOnly);
  } catch (const platform::ProgramError& e) {
    if (e.number() != platform::kErrorFileNotFound) throw;
    return {};
  }
}

void MarkOpen(frame::Frame& f, int number, std::int16_t flag) {
  if (number >= 0 && number < static_cast<int>(f.chain.OpenFileFlags.size())) {
    f.chain.OpenFileFlags[static_cast<std::size_t>(number)] = flag;
  }
}

void Close(frame::Frame& f, SortedKeyReader& r) {
  if (!r.IsOpen()) return;
  r.key_file = {};
  r.data_file = {};
  frame::ReleaseOpenFile(f, r.key_file_number);
  frame::ReleaseOpenFile(f, r.data_file_number);
}

void Open(frame::Frame& f, SortedKeyReader& r) {
  Close(f, r);  // a second open does not leave the first one's files behind
  const int key_length = f.chain.SortKeyLengths[0];
  const int entry_length = records::SortKeyEntryLength(key_length);
  if (key_length < 0) {
    throw platform::ProgramError(platform::kErrorBadRecordLength, "sorted key length " + std::to_string(key_length));
  }
  const std::string key_name = DataPathName(f, f.chain.SortOutputFile);
  const std::string data_name = DataPathName(f, f.chain.SortDataFile);
  SortedKeyReader opened;
  opened.entry_length = entry_length;
  opened.record_length = f.chain.SortRecordLength;
  opened.key_file = OpenIfThere(key_name, entry_length);
  opened.data_file = OpenIfThere(data_name, opened.record_length);
  opened.key_file_number = frame::FreeFileNumber(f, 1);
  opened.data_file_number = frame::FreeFileNumber(f, 1);
  MarkOpen(f, opened.key_file_number, 1);
  MarkOpen(f, opened.data_file_number, 1);
  opened.record.assign(static_cast<std::size_t>(opened.record_length), ' ');
  r = std::move(opened);
}

// The record number field of key-file record n; 0 (an end) for a record
// past the end of the file.
std::uint16_t ReadEntry(SortedKeyReader& r, std::int64_t n) {
  if (n < 1 || !r.key_file.IsOpen()) return records::kEndRecordField;
  if (!r.key_file.ReadRecord(n, r.entry)) return records::kEndRecordField;
  return records::EntryRecordNumber(r.entry);
}

void ReadDataRecord(SortedKeyReader& r, std::uint16_t number) {
  if (r.data_file.IsOpen()) {
    r.data_file.ReadRecord(number, r.record);
  } else {
    r.record.assign(static_cast<std::size_t>(r.record_length), '\0');
  }
}

// Entry n with its data record: status 0 and the position moved there, or
// status 1 and nothing moved.
int ReadAt(SortedKeyReader& r, std::int64_t n) {
  const std::uint16_t number = ReadEntry(r, n);
  if (number == records::kEndRecordField) return kSortedStatusNoEntry;
  r.position = n;
  ReadDataRecord(r, number);
  return kSortedStatusDone;
}

// From the physical end back over end records (a partial record at the
// end reads as one) to the last real entry.
int Last(SortedKeyReader& r) {
  r.position = r.key_file.IsOpen() ? r.key_file.RecordCount() : 0;
  std::uint16_t number = ReadEntry(r, r.position);
  while (number == records::kEndRecordField && r.position > 1) number = ReadEntry(r, --r.position);
  if (number == records::kEndRecordField) return kSortedStatusNoEntry;
  ReadDataRecord(r, number);
  return kSortedStatusDone;
}

}  // namespace

void SortKeyFileOp(frame::Frame& f, SortedKeyReader& r) {
  f.data.status = kSortedStatusNotOffered;
  switch (f.data.op) {
    case platform::kOpOpen:
      Open(f, r);
      r.position = 0;
      f.data.status = kSortedStatusDone;
      break;
    case platform::kOpClose:
      Close(f, r);
      break;
    case platform::kOpNext:
      f.data.status = ReadAt(r, r.position + 1);
      break;
    case platform::kOpPrevious:
      f.data.status = r.position <= 1 ? kSortedStatusNoEntry : ReadAt(r, r.position - 1);
      break;
    case platform::kOpFirst:
      r.position = 0;
      f.data.status = ReadAt(r, 1);
      break;
    case platform::kOpLast:
      f.data.status = Last(r);
      break;
    default:
      break;
  }
}

void SortedClientFileOp(frame::Frame& f, SortedKeyReader& r) {
  const int op = f.data.op;
  if (op == platform::kOpGetGreaterOrEqual) f.data.op = platform::kOpFirst;
  SortKeyFileOp(f, r);
  f.data.op = op;
  if (op == platform::kOpOpen) {
    f.data.file_number = r.data_file_number;
    f.data.record_length = r.record_length;
    f.data.whole_record = &r.record;
  }
}

}  // namespace lists
