/*
 * Counts line feeds a block at a time and calls back just for those the caller waits for.
 * CountLineFeeds picks the way to scan; each way carries the running count and the shared
 * `wanted`, which the callback moves on. The vector ways turn a block into a bit mask for
 * CountInMask and leave the tail that fills no block to CountBytewise, so all report the same
 * feeds in rising order.
 */
#include "reports/rptview/report_window_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace reports {

namespace {

// The line feeds of one block, given the bits of its line feeds: each is
// counted, and the wanted one reported.
std::int64_t CountInMask(std::uint32_t mask, std::size_t at, std::int64_t count, std::int64_t& wanted,
                         LineFeedFound found, void* context) {
  // Clearing the lowest set bit each time keeps file order. Bits 2 and 4 at offset 64, with count
  // 6 and wanted 8: index 66 makes 7, index 68 makes 8 and is reported.
  for (; mask != 0; mask &= mask - 1)
    if (++count == wanted) wanted = found(context, at + static_cast<std::size_t>(__builtin_ctz(mask)));
  return count;
}

// Starts at `from` to finish a vector scan, but reports indexes from the start of `bytes`.
std::int64_t CountBytewise(const char* bytes, std::size_t from, std::size_t size, std::int64_t count,
                           std::int64_t& wanted, LineFeedFound found, void* context) {
  for (std::size_t at = from; at < size; ++at)
    if (bytes[at] == '\n' && ++count == wanted) wanted = found(context, at);
  return count;
}

#if defined(__x86_64__)

// 32 bytes a step; a block is looked into only when it holds the wanted one.
__attribute__((target("avx2,popcnt"))) std::int64_t CountAvx2(const char* bytes, std::size_t size,
                                                              std::int64_t count, std::int64_t& wanted,
                                                              LineFeedFound found, void* context) {
  const __m256i lf = _mm256_set1_epi8('\n');
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    // Bit i is set when byte i of the block is a line feed.
    const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, lf)));
    const int n = _mm_popcnt_u32(mask);
    // With count 30 and wanted 32, a block of one feed is just added; a block of two holds the
    // wanted one.
    if (count + n >= wanted) {
      count = CountInMask(mask, at, count, wanted, found, context);
    } else {
      count += n;
    }
  }
  return CountBytewise(bytes, at, size, count, wanted, found, context);
}

// 16 bytes a step, on every x86-64.
std::int64_t CountSse2(const char* bytes, std::size_t size, std::int64_t count, std::int64_t& wanted,
                       LineFeedFound found, void* context) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
    // Goes through the bits one by one, as the x86-64 baseline has no popcnt instruction.
    if (mask != 0) count = CountInMask(mask, at, count, wanted, found, context);
  }
  return CountBytewise(bytes, at, size, count, wanted, found, context);
}

bool HasAvx2() {
  // Both are asked for because CountAvx2 is built to use both; the answer is kept after the first
  // call.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return has;
}

#endif

}  // namespace

bool LineFeedScanAvailable(LineFeedScan scan) {
#if defined(__x86_64__)
  return scan != LineFeedScan::kAvx2 || HasAvx2();
#else
  return scan == LineFeedScan::kBest || scan == LineFeedScan::kBytewise;
#endif
}

// For bytes passed in pieces, hand the returned count and the same `wanted` to the next call;
// indexes start again at 0.
std::int64_t CountLineFeeds(const char* bytes, std::size_t size, std::int64_t count, std::int64_t& wanted,
                            LineFeedFound found, void* context, LineFeedScan scan) {
  if (scan == LineFeedScan::kBest) {
#if defined(__x86_64__)
    scan = HasAvx2() ? LineFeedScan::kAvx2 : LineFeedScan::kSse2;
#else
    scan = LineFeedScan::kBytewise;
#endif
  }
  switch (scan) {
#if defined(__x86_64__)
    // Asked for by name, this runs without a processor check: ask LineFeedScanAvailable first.
    case LineFeedScan::kAvx2: return CountAvx2(bytes, size, count, wanted, found, context);
    case LineFeedScan::kSse2: return CountSse2(bytes, size, count, wanted, found, context);
#endif
    default: return CountBytewise(bytes, 0, size, count, wanted, found, context);
  }
}

}  // namespace reports
