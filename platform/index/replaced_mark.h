// An index about to be replaced under its name is marked first: the hold-flag
// byte of its header (offset 23, which the DataManager keeps) says so, synced,
// before the new file is renamed over it. A host that still finds the old
// file under the name (a network file system's directory cache can show it
// for a while) reads that mark under the file's lock and waits to see the
// new one, instead of working on a file nobody else sees any more.
#pragma once

#include <cstdint>
#include <string>

namespace platform::index {

inline constexpr int kReplacedFlagOffset = 23;
inline constexpr std::uint8_t kReplacedIndexFlag = 2;  // the index was replaced
inline constexpr std::uint8_t kReplacedPairFlag = 3;   // the data file as well

// Marks the index at path as replaced (the data file too, when the whole
// pair is), when it lies on a network file system; nothing when there is no
// index there with a header.
void MarkIndexReplaced(const std::string& index_path, bool data_file_too);

}  // namespace platform::index
