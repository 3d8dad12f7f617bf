// The file numbers 1 to 255 of one program run: which are in use. The
// DataManager and the frame share one registry per program, so a number the
// free-file-number service hands out is never one a data file holds.
#pragma once

#include <bitset>

namespace platform {

inline constexpr int kFirstFileNumber = 1;
inline constexpr int kLastFileNumber = 255;

class FileNumberRegistry {
 public:
  // False for numbers outside 1..255.
  bool InUse(int number) const;
  // Mark a number taken; false when it is out of range or already taken.
  bool Take(int number);
  // Give a number back (out-of-range or free numbers are ignored).
  void Release(int number);
  // The first free number from `first` on (below 1 counts as 1), taken;
  // 0 when none is free.
  int TakeFirstFree(int first = kFirstFileNumber);
  int CountInUse() const { return static_cast<int>(used_.count()); }

 private:
  std::bitset<kLastFileNumber + 1> used_;  // index 0 unused
};

// The run-time service: `number` in is the first number to try, out the
// free number found, now marked in use (the caller releases it when it
// closes that file); status 0 found, 1 none free from there on (number is
// then left as it came in).
void FreeFileNumberService(FileNumberRegistry& registry, int& number, int& status);

}  // namespace platform
