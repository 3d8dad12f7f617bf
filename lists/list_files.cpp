/*
 * Opens and closes data files by setting the operation in the frame's shared data area and then
 * calling AccessFile, so the operation must be set right before each call.
 */
#include "lists/list_files.h"

#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"

namespace lists {

void OpenListFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule) {
  frame::Frame& f = run.f;
  f.data.op = platform::kOpOpen;
  f.data.key_number = 0;
  const int status = frame::AccessFile(f, file, rule);
  if (status != 0) {
    throw platform::ProgramError(status, std::string("cannot open ") + rule.logical_name);
  }
}

void BlankRecord(frame::DataFile& file, int layout_length) {
  const int length = file.words.record_length > 0 ? file.words.record_length : layout_length;
  file.record.assign(static_cast<std::size_t>(length), ' ');
}

void CloseDataFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule) {
  if (file.words.control2 <= 0) return;
  run.f.data.op = platform::kOpClose;
  // The status is dropped: a close that returns an error status does not stop the closing of other
  // files.
  frame::AccessFile(run.f, file, rule);
}

}  // namespace lists
