/*
 * Keeps the numbers in use as bits indexed by the number itself; each access by number is
 * range-checked first, and a search claims what it finds through Take.
 */
#include "platform/runtime/file_numbers.h"

namespace platform {
namespace {

bool InRange(int number) { return number >= kFirstFileNumber && number <= kLastFileNumber; }

}  // namespace

bool FileNumberRegistry::InUse(int number) const { return InRange(number) && used_.test(number); }

bool FileNumberRegistry::Take(int number) {
  if (!InRange(number) || used_.test(number)) return false;
  used_.set(number);
  return true;
}

void FileNumberRegistry::Release(int number) {
  if (InRange(number)) used_.reset(number);
}

int FileNumberRegistry::TakeFirstFree(int first) {
  for (int n = first < kFirstFileNumber ? kFirstFileNumber : first; n <= kLastFileNumber; ++n) {
    if (Take(n)) return n;
  }
  return 0;
}

void FreeFileNumberService(FileNumberRegistry& registry, int& number, int& status) {
  const int found = registry.TakeFirstFree(number);
  // 0 can stand for "none free" because it lies below the first valid number.
  if (found == 0) {
    status = 1;
    return;
  }
  number = found;
  status = 0;
}

}  // namespace platform
