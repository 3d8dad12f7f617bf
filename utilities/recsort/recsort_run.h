// A run of the record sort: the entries held in memory at one time, at
// most 1000 keys and a fixed key space, sorted in place and written out as
// one run file. So the sort works in the same small memory whatever the
// size of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace utilities::recsort {

inline constexpr int kRunEntries = 1000;
// The key space of a run; a run is closed early when less than
// kMinFreeKeySpace bytes of it (or less than one key) are left.
inline constexpr std::size_t kRunKeySpace = 256 * 1024;
inline constexpr std::size_t kMinFreeKeySpace = 3000;

// An entry of a run as the sort moves it: the first eight bytes of its key
// as one number (most keys differ there, so most comparisons are one), and
// the entry it stands for (its key and record number stay where they were
// put; the slots give their order).
struct SortSlot {
  std::uint64_t prefix;
  std::uint16_t entry;
};

// The slot of entry `entry`, whose key is key_length bytes at `key`.
SortSlot MakeSortSlot(const char* key, int key_length, int entry);

// Sorts slots 1..count into ascending key order (the first differing byte,
// unsigned, decides): with gap = count, while gap > 1, gap := (gap + 1) div
// 2 and passes over i = 1..count - gap exchange slots i and i + gap when key
// i is the greater, until a pass exchanges nothing. Equal keys are never
// exchanged. keys[] holds the keys of the entries the slots name, key_length
// bytes each. Works in place and allocates nothing.
void SortKeys(int count, const char* keys, int key_length, SortSlot* slots);

class SortRun {
 public:
  explicit SortRun(int key_length);

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Whether the run must be closed before one more entry is added.
  bool Full() const;
  // The key space for the next entry (key_length bytes), to be built in
  // place; Add then takes it with its record number field.
  char* NextKey() { return keys_.data() + static_cast<std::size_t>(count_) * key_length_; }
  void Add(std::uint16_t record_number_field);

  void Sort() { SortKeys(count_, keys_.data(), key_length_, slots_.data()); }
  // Entry i in the run's order (after Sort, ascending by key).
  const char* Key(int i) const { return keys_.data() + static_cast<std::size_t>(Entry(i)) * key_length_; }
  std::uint16_t RecordNumberField(int i) const { return numbers_[Entry(i)]; }
  void Clear() { count_ = 0; }

 private:
  int key_length_;
  int capacity_;
  int count_ = 0;
  std::vector<char> keys_;
  std::vector<std::uint16_t> numbers_;
  std::vector<SortSlot> slots_;

  std::size_t Entry(int i) const { return slots_[static_cast<std::size_t>(i)].entry; }
};

}  // namespace utilities::recsort
