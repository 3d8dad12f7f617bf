// FATALERR: the program the suite switches to when it has to give up. It
// leaves a cleared screen and returns to the operating system; it never
// starts another program, whatever NextProgram holds.
#include "frame/console_helpers.h"
#include "frame/program_startup.h"

int main() {
  frame::Frame f;
  frame::ProgramHooks hooks;
  hooks.main_routine = [](frame::Frame& f) { frame::ClearScreen(f); };
  return frame::RunProgram(f, hooks);
}
