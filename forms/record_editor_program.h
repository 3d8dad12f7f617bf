// A whole form program: the frame's program runner around the RecordEditor.
// A maintenance program's main() is
//
//   int main() {
//     MyProgram program;  // its ProgramRoutines and files
//     frame::Frame f;
//     return forms::RunRecordEditorProgram(f, program, kMyDefinition);
//   }
#pragma once

#include <string>

#include "forms/program_routines.h"
#include "frame/frame.h"

namespace forms {

// Start-up, RecordEditorRun under the error trap, then the end step and the
// switch to NextProgram. The program's OnErrorPreCheck is the trap's
// pre-check. Returns the exit status when the program ends without switching.
int RunRecordEditorProgram(frame::Frame& f, ProgramRoutines& routines, std::string definition);

}  // namespace forms
