/*
 * Reserves and gives back file numbers in the Frame's file_numbers registry, and turns a failed
 * search into a program error.
 */
#include "frame/free_file_number.h"

#include "frame/frame.h"
#include "platform/program_error.h"

namespace frame {

int FreeFileNumber(Frame& f, int first_to_try) {
  int number = first_to_try;
  int status = 0;
  platform::FreeFileNumberService(f.file_numbers, number, status);
  if (status != 0) throw platform::ProgramError(kErrorNoFreeFileNumber, "no free file number");
  return number;
}

void ReleaseFileNumber(Frame& f, int number) { f.file_numbers.Release(number); }

void ReleaseOpenFile(Frame& f, int& file_number) {
  if (file_number <= 0) return;
  if (file_number < static_cast<int>(f.chain.OpenFileFlags.size())) {
    f.chain.OpenFileFlags[static_cast<std::size_t>(file_number)] = 0;
  }
  ReleaseFileNumber(f, file_number);
  // Zeroed last, since both steps above need the number; a second call then returns at once.
  file_number = 0;
}

}  // namespace frame
