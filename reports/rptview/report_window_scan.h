// Counting the line feeds of a report file as fast as the processor reads
// memory: the pass that finds the end of a long report touches every byte,
// and must cost no more than reading the file once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace reports {

// Called for the line feed the count was waiting for (its index in the
// bytes); returns the next count to wait for.
using LineFeedFound = std::int64_t (*)(void* context, std::size_t index);

// How the bytes are looked at: the best the processor offers, or one way
// in particular (for the tests of each).
enum class LineFeedScan { kBest, kBytewise, kSse2, kAvx2 };
bool LineFeedScanAvailable(LineFeedScan scan);

// Counts the line feeds of bytes[0..size) on top of `count`, the line feeds
// before them, and returns the new count. When the count reaches `wanted`
// at a line feed, found(context, index) gives the next count wanted.
std::int64_t CountLineFeeds(const char* bytes, std::size_t size, std::int64_t count, std::int64_t& wanted,
                            LineFeedFound found, void* context, LineFeedScan scan = LineFeedScan::kBest);

}  // namespace reports
