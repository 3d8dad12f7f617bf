// FILECOPY: copies the files of the copy list its caller wrote.
#include "utilities/filecopy/filecopy.h"

int main() {
  utilities::filecopy::CopyState state;
  return frame::RunProgram(state.frame, utilities::filecopy::CopyProgramHooks(state));
}
