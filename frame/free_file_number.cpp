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

}  // namespace frame
