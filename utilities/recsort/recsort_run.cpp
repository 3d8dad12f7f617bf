#include "utilities/recsort/recsort_run.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace utilities::recsort {

SortSlot MakeSortSlot(const char* key, int key_length, int entry) {
  // Big-endian, so that the numbers order as the bytes do; a key shorter
  // than eight bytes is followed by zeros, the same in every key of a run.
  std::uint64_t prefix = 0;
  for (int b = 0; b < 8; ++b) {
    prefix = (prefix << 8) | (b < key_length ? static_cast<unsigned char>(key[b]) : 0u);
  }
  return {prefix, static_cast<std::uint16_t>(entry)};
}

namespace {

bool Greater(const SortSlot& a, const SortSlot& b, const char* keys, std::size_t width) {
  if (a.prefix != b.prefix) return a.prefix > b.prefix;
  if (width <= 8) return false;
  return std::memcmp(keys + a.entry * width + 8, keys + b.entry * width + 8, width - 8) > 0;
}

}  // namespace

void SortKeys(int count, const char* keys, int key_length, SortSlot* slots) {
  const std::size_t width = static_cast<std::size_t>(key_length);
  int gap = count;
  while (gap > 1) {
    gap = (gap + 1) / 2;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int i = 0; i < count - gap; ++i) {
        if (Greater(slots[i], slots[i + gap], keys, width)) {
          std::swap(slots[i], slots[i + gap]);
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
  const std::size_t fit = std::min((kRunKeySpace - kMinFreeKeySpace) / width + 1, kRunKeySpace / width);
  capacity_ = static_cast<int>(std::clamp<std::size_t>(fit, 1, kRunEntries));
  keys_.resize(static_cast<std::size_t>(capacity_) * static_cast<std::size_t>(key_length) + 1);
  numbers_.resize(static_cast<std::size_t>(capacity_));
  slots_.resize(static_cast<std::size_t>(capacity_));
}

bool SortRun::Full() const { return count_ >= capacity_; }

void SortRun::Add(std::uint16_t record_number_field) {
  const std::size_t i = static_cast<std::size_t>(count_);
  numbers_[i] = record_number_field;
  slots_[i] = MakeSortSlot(NextKey(), key_length_, count_);
  ++count_;
}

}  // namespace utilities::recsort
