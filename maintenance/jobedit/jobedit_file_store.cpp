/*
 * Carries out each store operation as a call on the file's access routine. The DependentFile value
 * picks the routine, the DataFile, the key length and the fallback record length, and these must
 * agree for a file. Keys and records travel through the DataFile's record buffer, the operation
 * and key number through the frame's data, so the buffer has to be filled before the call. Update
 * and Delete read by key first and stop with that status if it fails. ReadRecordsFrom does the
 * sequential reads for ReadAll and for callers outside the class.
 */
#include "maintenance/jobedit/jobedit_file_store.h"

#include "frame/records/field.h"
#include "platform/datamanager/data_manager.h"

namespace maintenance::jobedit {

namespace {

using Routine = int (*)(frame::Frame&, frame::DataFile&);

Routine RoutineOf(DependentFile file) {
  switch (file) {
    case DependentFile::kClient:
      return OpenClientFile;
    case DependentFile::kJobText:
      return OpenJobTextFile;
    case DependentFile::kSharedJob:
      return OpenSharedJobFile;
    case DependentFile::kTicket:
      return OpenJtMasterFile;
    case DependentFile::kTicketIndex:
      return OpenJtTicketFile;
    case DependentFile::kEstimate:
      return OpenEstimateFile;
  }
  // Reached only by a value outside the enum. FileOf falls back to the client file too, so routine
  // and buffer still belong together.
  return OpenClientFile;
}

// How many characters SetKey fills from position 1 of the record.
int KeyLength(DependentFile file) {
  switch (file) {
    case DependentFile::kClient:
      return 4;
    case DependentFile::kTicket:
      return 11;
    default:
      return 8;
  }
}

// Used only while the DataFile gives no record length of its own; see RecordLength.
int LayoutLength(DependentFile file) {
  switch (file) {
    case DependentFile::kClient:
      return frame::records::ClientRecord::kLength;
    case DependentFile::kJobText:
      return frame::records::JobTextRecord::kLength;
    case DependentFile::kSharedJob:
      return frame::records::SharedJobRecord::kLength;
    case DependentFile::kTicket:
      return frame::records::JtMasterRecord::kLength;
    case DependentFile::kTicketIndex:
      return frame::records::JtTicketRecord::kLength;
    case DependentFile::kEstimate:
      return frame::records::EstimateRecord::kLength;
  }
  return 0;
}

int RecordLength(const frame::DataFile& file, int layout_length) {
  return file.words.record_length > 0 ? file.words.record_length : layout_length;
}

// An empty prefix matches any record; a record shorter than the prefix does not match.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

frame::DataFile& JobFilesStore::FileOf(DependentFile file) {
  switch (file) {
    case DependentFile::kClient:
      return files_.client;
    case DependentFile::kJobText:
      return files_.job_text;
    case DependentFile::kSharedJob:
      return files_.shared_job;
    case DependentFile::kTicket:
      return files_.jt_master;
    case DependentFile::kTicketIndex:
      return files_.jt_ticket;
    case DependentFile::kEstimate:
      return files_.estimate;
  }
  return files_.client;
}

// Both values are set on every call, so a key number left by an earlier call cannot carry over.
int JobFilesStore::Call(DependentFile file, int op) {
  f_.data.op = op;
  // The estimate is read by client and job on its second key.
  f_.data.key_number = (file == DependentFile::kEstimate && op == platform::kOpGetEqual) ? 1 : 0;
  return RoutineOf(file)(f_, FileOf(file));
}

void JobFilesStore::SetKey(DependentFile file, const std::string& key) {
  std::string& buffer = FileOf(file).record;
  buffer.assign(static_cast<std::size_t>(RecordLength(FileOf(file), LayoutLength(file))), ' ');
  frame::records::SetField(buffer, {1, KeyLength(file)}, key);
}

// A short record is filled up with blanks and a long one is cut, so the buffer has the file's
// record length whatever the caller passed.
void JobFilesStore::Load(DependentFile file, const std::string& record) {
  std::string& buffer = FileOf(file).record;
  buffer = record;
  buffer.resize(static_cast<std::size_t>(RecordLength(FileOf(file), LayoutLength(file))), ' ');
}

int JobFilesStore::Read(DependentFile file, const std::string& key, std::string& record) {
  SetKey(file, key);
  const int status = Call(file, platform::kOpGetEqual);
  // The caller's record changes only on success: after a failed read the buffer can hold a "not
  // found" text instead of data.
  if (status == 0) record = FileOf(file).record;
  return status;
}

// The list is replaced even when a read fails, and then holds the records read before the failure.
// Running out of matching records counts as status 0.
int JobFilesStore::ReadAll(DependentFile file, const std::string& prefix, int limit,
                           std::vector<std::string>& records) {
  int failed = 0;
  records = ReadRecordsFrom(f_, FileOf(file), RoutineOf(file), prefix, limit,
                            platform::kOpGetGreaterOrEqual, &failed);
  return failed;
}

int JobFilesStore::Insert(DependentFile file, const std::string& record) {
  Load(file, record);
  return Call(file, platform::kOpInsert);
}

int JobFilesStore::Update(DependentFile file, const std::string& key, const std::string& record) {
  std::string stored;
  if (const int status = Read(file, key, stored); status != 0) return status;
  // Must follow the read, which overwrites the same buffer; loaded earlier, the new text would be
  // lost and the old record written back.
  Load(file, record);
  return Call(file, platform::kOpUpdate);
}

int JobFilesStore::Delete(DependentFile file, const std::string& key) {
  std::string stored;
  if (const int status = Read(file, key, stored); status != 0) return status;
  return Call(file, platform::kOpDelete);
}

std::vector<std::string> ReadRecordsFrom(frame::Frame& f, frame::DataFile& file, Routine routine,
                                         const std::string& prefix, int limit, int first_op,
                                         int* failed_status) {
  std::vector<std::string> out;
  if (failed_status) *failed_status = 0;
  // Only this first operation takes the prefix as its start key. With another one the prefix just
  // filters, so the list ends at the first record that does not begin with it.
  if (first_op == platform::kOpGetGreaterOrEqual) {
    const int length = file.words.record_length > 0 ? file.words.record_length
                                                     : static_cast<int>(file.record.size());
    file.record.assign(static_cast<std::size_t>(length), ' ');
    frame::records::SetField(file.record, {1, static_cast<int>(prefix.size())}, prefix);
  }
  f.data.key_number = 0;
  f.data.op = first_op;
  int status = routine(f, file);
  // The limit is tested after the read, so one record beyond the last kept one is read: with limit
  // 2 and three matches, the third is read and dropped. A failure of that extra read is still
  // reported.
  while (status == 0 && static_cast<int>(out.size()) < limit && StartsWith(file.record, prefix)) {
    // No progress (a call answered without reading): keys are unique, so
    // two records in a row are never the same.
    if (!out.empty() && file.record == out.back()) break;
    out.push_back(file.record);
    f.data.op = platform::kOpNext;
    f.data.key_number = 0;
    status = routine(f, file);
  }
  // The end of the file or of the job's records is the normal end.
  if (failed_status && status != 0 && status != platform::kStatusEndOfFile &&
      status != platform::kStatusNotFound)
    *failed_status = status;
  return out;
}

}  // namespace maintenance::jobedit
