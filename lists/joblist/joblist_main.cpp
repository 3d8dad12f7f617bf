// JOBLIST: prints the job list.
#include "lists/joblist/job_list.h"

int main() {
  lists::joblist::JobList program;
  frame::Frame f;
  return lists::RunListProgram(f, program);
}
