/*
 * Guards the hand-over: SwitchTo is reached only with a non-empty program name.
 */
#include "frame/program_switch.h"

#include "frame/runtime_bridge.h"

namespace frame {

void SwitchToNextProgram(Frame& f) {
  if (f.chain.NextProgram.empty()) return;
  runtime::SwitchTo(f, f.chain.NextProgram);
}

}  // namespace frame
