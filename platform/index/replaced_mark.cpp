/*
 * Writes one flag byte into the header of an existing index on a network file system and returns
 * only after syncing it.
 */
#include "platform/index/replaced_mark.h"

#include "platform/index/index_format.h"
#include "platform/io/file_errors.h"
#include "platform/io/host_file.h"

namespace platform::index {

void MarkIndexReplaced(const std::string& index_path, bool data_file_too) {
  io::Fd fd;
  // On a local file system every process sees the rename at once.
  if (io::Open(index_path, io::OpenMode::kReadWrite, fd) != 0 || !io::OnNetworkFileSystem(fd.get())) return;
  off_t size = 0;
  if (io::Size(fd.get(), size) != 0 || size < kIndexBlockSize) return;
  const unsigned char flag = data_file_too ? kReplacedPairFlag : kReplacedIndexFlag;
  // An index that cannot be opened or is shorter than one block was skipped quietly; from here a
  // failure raises, so the caller learns that the mark is missing.
  if (const int error = io::WriteAt(fd.get(), &flag, 1, kReplacedFlagOffset))
    io::RaiseFileError(error, "cannot mark as replaced", index_path);
  if (const int error = io::SyncData(fd.get())) io::RaiseFileError(error, "cannot sync", index_path);
}

}  // namespace platform::index
