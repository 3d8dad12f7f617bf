// The end of every program that goes on: start the program named in
// NextProgram with the ChainArea as it stands, or end when it is empty.
#pragma once

#include "frame/frame.h"

namespace frame {

// NextProgram empty: returns (the program then ends). Otherwise restores the
// terminal and replaces this process with the next program; returns only by
// raising a ProgramError when the switch fails.
void SwitchToNextProgram(Frame& f);

}  // namespace frame
