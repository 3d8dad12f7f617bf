/*
 * Sorts a run's keys in one flat buffer by gapped exchange passes, and fixes at construction how
 * many entries fit, so that Full only compares counts.
 */
#include "utilities/recsort_run.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace utilities::recsort {

// Equal keys can still change order around a third: B1 B2 A3 becomes A3 B2 B1 at gap 2.
void SortKeys(int count, char* keys, int key_length, std::uint16_t* record_numbers) {
  const std::size_t width = static_cast<std::size_t>(key_length);
  int gap = count;
  while (gap > 1) {
    // Rounding up still brings 2 down to 1, so the last passes compare neighbours.
    gap = (gap + 1) / 2;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      char* a = keys;
      char* b = keys + static_cast<std::size_t>(gap) * width;
      for (int i = 0; i < count - gap; ++i, a += width, b += width) {
        if (std::memcmp(a, b, width) > 0) {
          std::swap_ranges(a, a + width, b);
          std::swap(record_numbers[i], record_numbers[i + gap]);
          exchanged = true;
        }
      }
    }
  }
}

SortRun::SortRun(int key_length) : key_length_(key_length) {
  // A key is added while the space left holds it and is at least the
  // reserve: so many keys fit, at most kRunEntries.
  const std::size_t width = static_cast<std::size_t>(std::max(key_length, 1));
  // For 1000-byte keys this is min(259 + 1, 262) = 260.
  const std::size_t fit = std::min((kRunKeySpace - kMinFreeKeySpace) / width + 1, kRunKeySpace / width);
  capacity_ = static_cast<int>(std::clamp<std::size_t>(fit, 1, kRunEntries));
  keys_.resize(static_cast<std::size_t>(capacity_) * static_cast<std::size_t>(key_length) + 1);
  numbers_.resize(static_cast<std::size_t>(capacity_));
}

bool SortRun::Full() const { return count_ >= capacity_; }

// Needs Full() to be false and the key already built at NextKey(), which moves on with count_.
void SortRun::Add(std::uint16_t record_number_field) { numbers_[static_cast<std::size_t>(count_++)] = record_number_field; }

}  // namespace utilities::recsort
