// FILECOPY's copy of one file: the bytes go into a new file of the
// destination's directory, which is put in the destination's place by one
// rename when it is complete. Until then the destination is as it was; a
// copy that fails, or a process killed at any moment, leaves it so (the new
// file has no name while it is written, where the file system allows it).
//
// The host's own copy (copy_file_range, done by the kernel or the file
// server) is the fast way; where the host cannot copy between the two files
// (other file systems), or when asked, the bytes are read and written in
// chunks of 12228 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace utilities::filecopy {

inline constexpr std::int64_t kChunkBytes = 12228;

enum class CopyWay { kHost, kChunked };

struct CopyOutcome {
  int error = 0;             // 0 done, else the errno of what failed
  bool host_failed = false;  // the host's own copy failed (not the chunks)
  std::int64_t size = 0;     // the bytes copied
};

// Copies size bytes from offset `from` of one open file to the same offset
// of another, in chunks of kChunkBytes (fewer when the source ends first).
// 0 or an errno.
int ChunkedFileCopy(int source_fd, int destination_fd, std::int64_t from, std::int64_t size,
                    std::int64_t* copied = nullptr);

// The host's own copy of the first size bytes, going on in chunks where the
// host cannot copy between the two files. 0 or an errno; host_failed tells
// which way failed.
int HostFileCopy(int source_fd, int destination_fd, std::int64_t size, bool* host_failed = nullptr,
                 std::int64_t* copied = nullptr);

// Copies the file source over the file destination (host paths); the
// destination is replaced only by a complete copy.
CopyOutcome CopyReplacing(const std::string& source, const std::string& destination, CopyWay way);

}  // namespace utilities::filecopy
