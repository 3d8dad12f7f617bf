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

// Sorts entries 1..count into ascending key order (the first differing
// byte, unsigned, decides), moving each record number with its key: with
// gap = count, while gap > 1, gap := (gap + 1) div 2 and passes over
// i = 1..count - gap exchange entries i and i + gap when key i is the
// greater, until a pass exchanges nothing. Equal keys are never exchanged.
// Works in place: keys[] holds count keys of key_length bytes each.
void SortKeys(int count, char* keys, int key_length, std::uint16_t* record_numbers);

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

  void Sort() { SortKeys(count_, keys_.data(), key_length_, numbers_.data()); }
  const char* Key(int i) const { return keys_.data() + static_cast<std::size_t>(i) * key_length_; }
  std::uint16_t RecordNumberField(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
  void Clear() { count_ = 0; }

 private:
  int key_length_;
  int capacity_;
  int count_ = 0;
  std::vector<char> keys_;
  std::vector<std::uint16_t> numbers_;
};

}  // namespace utilities::recsort
