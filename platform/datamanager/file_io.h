// The DataManager's file calls: those of the platform's one I/O layer, with
// the DataManager's meaning of a failure. A failing call throws its I/O
// error (kErrorDataManagerIo); a read that comes back short is reported, not
// thrown, and an index that is shorter than its blocks is damage
// (kErrorIndexCorrupt), for callers to say so.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/io/host_file.h"

namespace platform::datamanager {

using Fd = io::Fd;

// Opens for reading and writing; an invalid Fd when the file cannot be opened
// (errno tells why).
Fd OpenReadWrite(const std::string& path, bool create = false);

// Reads up to `size` bytes at `offset`; returns the bytes read (less only at
// the end of the file).
std::size_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset);
// Reads exactly `size` bytes or throws the I/O error.
void ReadExactlyAt(int fd, void* buffer, std::size_t size, off_t offset);
void WriteAt(int fd, const void* buffer, std::size_t size, off_t offset);
void Truncate(int fd, off_t size);
void SyncData(int fd);
// Syncs both files, their writes to the disk started at once.
void SyncBoth(int first_fd, int second_fd);
off_t FileSize(int fd);
// What this host caches of the file is dropped (io::ForgetCached).
void ForgetCached(int fd);
// Syncs a directory's entries (after a file was created in it).
void SyncDirectory(const std::string& path);

// Throws the I/O program error with what failed and the errno `error`.
[[noreturn]] void ThrowIo(const char* what, int error);

}  // namespace platform::datamanager
