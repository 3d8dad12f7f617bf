/*
 * Each function writes one line at its own fixed row and calls Present before it returns, so that
 * the step is shown before the work it announces goes on.
 */
#include "utilities/recsort/recsort_screen.h"

#include <cmath>
#include <string>

#include "frame/console_helpers.h"
#include "platform/console/console.h"
#include "platform/runtime/screen_services.h"

namespace utilities::recsort {
namespace {

constexpr int kBannerRow = 10;
constexpr int kCountRow = 12;
constexpr int kMessageRow = 25;
const frame::ColourPair kBannerColour{16, 15};  // blinking black on white
const frame::ColourPair kPlainColour{7, 0};

}  // namespace

void ShowSortBanner(frame::Frame& f, std::string_view word) {
  const double half = static_cast<double>(word.size()) / 2;
  // The cast drops the half column: SORTING has 7 letters, so 40 - 3.5 = 36.5 gives column 36.
  const int column = static_cast<int>(40 - half);
  f.console->Write(kBannerRow, column, " " + std::string(word) + " ", kBannerColour.attr());
  frame::SetColour(f, kPlainColour);
  f.console->Present();
}

void ShowRecordCount(frame::Frame& f, std::int64_t records) {
  const std::string line = "Sorting " + std::to_string(records) + " records.";
  // A line of 19 characters gives 30.5 and one of 21 gives 29.5; nearbyint, in its default mode,
  // puts both at column 30.
  const int column = static_cast<int>(std::nearbyint((80.0 - static_cast<double>(line.size())) / 2));
  f.console->Write(kCountRow, column, line, f.current_colour.attr());
  f.console->Present();
}

void ShowRefusal(frame::Frame& f, std::string_view message) {
  platform::RowMessageService(*f.console, kMessageRow, message.substr(0, 79), f.message_colour.attr());
  f.console->Present();
}

}  // namespace utilities::recsort
