// chainrelay: a test program that does the common start-up, names the
// program in $CHAINRELAY_NEXT (empty when unset) as the next one, notes its
// own run in $CHAINRELAY_LOG, and ends through the program switch. Started
// under several names, it shows the ChainArea passing between executables.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frame/program_startup.h"
#include "frame/program_switch.h"

int main(int, char** argv) {
  frame::Frame f;
  frame::ProgramHooks hooks;
  hooks.main_routine = [argv](frame::Frame& f) {
    const char* next = std::getenv("CHAINRELAY_NEXT");
    f.chain.NextProgram = next ? next : "";
    unsetenv("CHAINRELAY_NEXT");  // the next relay ends the chain
    if (const char* log = std::getenv("CHAINRELAY_LOG")) {
      std::ofstream(log, std::ios::app) << std::filesystem::path(argv[0]).filename().string() << " StartMode=" << f.chain.StartMode << "\n";
    }
  };
  hooks.end_step = [](frame::Frame& f) { frame::SwitchToNextProgram(f); };
  return frame::RunProgram(f, hooks);
}
