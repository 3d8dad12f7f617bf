/*
 * Draws the progress screen of a run and keeps its changing values up to date. StartProgress has
 * to come first: it writes the labels and stores in Progress where each value goes, and
 * StepProgress and EstimateCompletion then overwrite just those places. Times are whole seconds of
 * the local day, read from the console's clock.
 */
#include "utilities/jobpurge/jobpurge_progress.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "frame/console_helpers.h"
#include "frame/number_text.h"

namespace utilities::jobpurge {
namespace {

constexpr int kSecondsPerDay = 86400;

std::string TwoDigits(long v) {
  std::string t = std::to_string(v);
  return t.size() < 2 ? "0" + t : t;
}

// A label in the normal colour, then its value in the prompt colour; the
// column where the value begins.
int LabelAndValue(frame::Frame& f, int row, const std::string& label, const std::string& value) {
  f.console->Write(row, kProgressColumn, label, frame::NormalPair(f).attr());
  const int col = kProgressColumn + static_cast<int>(label.size());
  f.console->Write(row, col, value, f.prompt_colour.attr());
  return col;
}

}  // namespace

std::string ClockText(double seconds) {
  // Hours wrap at 24, so a finish on the next day shows its clock time only: 90061 seconds gives
  // 01:01:01.
  const long s = static_cast<long>(std::floor(seconds));
  return TwoDigits((s / 3600) % 24) + ":" + TwoDigits((s / 60) % 60) + ":" + TwoDigits(s % 60);
}

int SecondsOfDay(frame::Frame& f) {
  const std::time_t t = std::chrono::system_clock::to_time_t(f.console->Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

std::string EstimatedCompletion(int start_seconds, int now_seconds, long done, double total) {
  // Started at 36000 (10:00:00), now 36060, with 20 of 100 records done: 3 seconds a record, 300
  // for the whole run, finish 10:05:00. done must be at least 1, as it is the divisor.
  long elapsed = now_seconds - start_seconds;
  // From 86390 to 10 the difference is -86380, which becomes 20 seconds.
  if (elapsed < 0) elapsed += kSecondsPerDay;  // midnight passed
  const double per_record = static_cast<double>(elapsed) / static_cast<double>(done);
  const double finish = start_seconds + std::floor(total * per_record);
  return ClockText(finish);
}

void StartProgress(frame::Frame& f, Progress& p, double total) {
  p.total = total;
  p.done = 0;
  p.start_seconds = SecondsOfDay(f);
  const std::string started = ClockText(p.start_seconds);
  int row = kProgressFirstRow;
  LabelAndValue(f, row++, "Total transactions to process: ", frame::NumberText(total));
  p.done_row = row;
  // The empty value writes nothing yet; the call is made for the column it returns.
  p.done_col = LabelAndValue(f, row++, "Working on transaction number: ", "");
  ++row;
  LabelAndValue(f, row++, " Time started:         ", started);
  p.time_row = row;
  p.time_col = LabelAndValue(f, row++, " Current time:         ", started);
  p.estimate_row = row;
  p.estimate_col = LabelAndValue(f, row++, " Estimated completion: ", "");
  frame::ClearBottomLines(f);
  f.console->Write(25, 1, kEscHintText, f.prompt_colour.attr());
  // A total of exactly 100 still gets an estimate every 10 records.
  p.interval = total > 100 ? 20 : 10;
  f.console->Present();
}

void StepProgress(frame::Frame& f, Progress& p) {
  ++p.done;
  const std::uint8_t attr = f.prompt_colour.attr();
  f.console->Write(p.done_row, p.done_col, frame::NumberText(static_cast<double>(p.done)), attr);
  f.console->Write(p.time_row, p.time_col, ClockText(SecondsOfDay(f)), attr);
  // done has just been raised, so the first estimate comes at a full interval and never with done
  // at 0.
  if (p.done % p.interval == 0) EstimateCompletion(f, p);
}

void EstimateCompletion(frame::Frame& f, Progress& p) {
  const std::string finish = EstimatedCompletion(p.start_seconds, SecondsOfDay(f), p.done, p.total);
  f.console->Write(p.estimate_row, p.estimate_col, finish, f.prompt_colour.attr());
}

}  // namespace utilities::jobpurge
