// JOBPURGE's progress screen: the total, the record being worked on, the
// time started, the current time and the estimated completion time.
#pragma once

#include <string>

#include "frame/frame.h"

namespace utilities::jobpurge {

inline constexpr int kProgressColumn = 25;
inline constexpr int kProgressFirstRow = 7;
inline constexpr const char* kEscHintText = "Press <Esc> to terminate posting and return to the menu.";

struct Progress {
  double total = 0;
  long done = 0;
  int start_seconds = 0;  // seconds of the day
  int interval = 10;      // records between two estimates
  // Where the changing values go.
  int done_row = 0, done_col = 0;
  int time_row = 0, time_col = 0;
  int estimate_row = 0, estimate_col = 0;
};

// "HH:MM:SS" (24-hour clock) of a number of seconds, taken modulo one day.
std::string ClockText(double seconds);
// The console clock's seconds of the day.
int SecondsOfDay(frame::Frame& f);

// The estimate: the start plus the total times the time per record so far
// (elapsed time taken modulo one day, so a run over midnight is right).
std::string EstimatedCompletion(int start_seconds, int now_seconds, long done, double total);

void StartProgress(frame::Frame& f, Progress& p, double total);
// Once per record, before it is examined.
void StepProgress(frame::Frame& f, Progress& p);
void EstimateCompletion(frame::Frame& f, Progress& p);

}  // namespace utilities::jobpurge
