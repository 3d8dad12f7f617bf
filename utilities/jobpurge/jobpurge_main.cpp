// JOBPURGE: removes the secondary job records whose job has gone.
#include "utilities/jobpurge/jobpurge.h"

int main() {
  utilities::jobpurge::PurgeState state;
  return frame::RunProgram(state.frame, utilities::jobpurge::PurgeProgramHooks(state));
}
