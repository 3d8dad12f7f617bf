/*
 * Keeps the 80 x 25 image and the cursor in memory and passes them to the backend as a whole.
 * Drawing calls change that state and go through Drawn, which presents once a change has waited
 * kOngoingDrawInterval; key polls, key waits and idling present first, so a prompt is on the
 * screen before its answer is read. HandOver and TakeBack switch the flag that holds Present back
 * from the backend, and after Shutdown both do nothing.
 */
#include "platform/console/console.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/console/headless_backend.h"
#include "platform/console/terminal_backend.h"

namespace platform {
namespace {

// How long WaitKey idles between polls: short enough that typing feels
// immediate, long enough not to spin.
constexpr int kKeyPollIdleMs = 30;

bool OnScreen(int row, int col) { return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols; }

// Counts row by row from 0: (2, 10) is 80 + 9 = 89. There is no range check here, so callers clip
// or test the position first.
std::size_t CellIndex(int row, int col) { return static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1)); }

}  // namespace

Console::Console(std::unique_ptr<ConsoleBackend> backend) : backend_(std::move(backend)) { image_.fill(Cell{}); }

Console::~Console() { Shutdown(); }

// An unset and an empty SUITE_CONSOLE both mean the terminal; an unknown name ends the process
// with status 2.
std::unique_ptr<Console> Console::FromEnvironment() {
  const char* choice = std::getenv("SUITE_CONSOLE");
  const std::string name = choice ? choice : "";
  if (name == "headless") return std::make_unique<Console>(HeadlessBackend::FromEnvironment());
  if (name.empty() || name == "terminal") return std::make_unique<Console>(MakeTerminalBackend());
  std::cerr << "SUITE_CONSOLE: \"" << name << "\" is neither \"terminal\" nor \"headless\"\n";
  std::exit(2);
}

void Console::Write(int row, int col, std::string_view cp437, std::uint8_t attr) {
  if (row < 1 || row > kScreenRows) return;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    // Counted from the column as given, so text that starts left of the screen loses its head: at
    // column 0, "XYZ" leaves "YZ" from column 1.
    const long c = static_cast<long>(col) + static_cast<long>(i);
    if (c > kScreenCols) break;
    if (c < 1) continue;
    image_[CellIndex(row, static_cast<int>(c))] = Cell{static_cast<std::uint8_t>(cp437[i]), attr};
  }
  Drawn();
}

void Console::Fill(int row, int col, int height, int width, std::uint8_t ch, std::uint8_t attr) {
  if (height <= 0 || width <= 0) return;
  // The far edge comes from the start before clipping: row 0 with height 2 ends at row 1. In int,
  // row 10 with height INT_MAX would overflow.
  const long last_row = std::min<long>(kScreenRows, static_cast<long>(row) + height - 1);
  const long last_col = std::min<long>(kScreenCols, static_cast<long>(col) + width - 1);
  for (long r = std::max(1, row); r <= last_row; ++r) {
    for (long c = std::max(1, col); c <= last_col; ++c) {
      image_[CellIndex(static_cast<int>(r), static_cast<int>(c))] = Cell{ch, attr};
    }
  }
  Drawn();
}

void Console::Clear(std::uint8_t attr) {
  image_.fill(Cell{' ', attr});
  cursor_row_ = 1;
  cursor_col_ = 1;
  Drawn();
}

void Console::SetImage(const ScreenImage& image) {
  image_ = image;
  Drawn();
}

Cell Console::At(int row, int col) const {
  if (!OnScreen(row, col)) return Cell{};
  return image_[CellIndex(row, col)];
}

std::string Console::TextAt(int row, int col, int length) const {
  std::string out;
  if (row < 1 || row > kScreenRows) return out;
  // The length counts from the column asked for, so column -1 with length 4 gives just columns 1
  // and 2.
  for (long c = std::max(1, col); c < static_cast<long>(col) + length && c <= kScreenCols; ++c) {
    out += static_cast<char>(image_[CellIndex(row, static_cast<int>(c))].ch);
  }
  return out;
}

void Console::SetCursor(int row, int col) {
  cursor_row_ = std::clamp(row, 1, kScreenRows);
  cursor_col_ = std::clamp(col, 1, kScreenCols);
  Drawn();
}

void Console::ShowCursor(bool visible) {
  cursor_visible_ = visible;
  Drawn();
}

void Console::Print(std::string_view cp437, std::uint8_t attr) {
  Write(cursor_row_, cursor_col_, cp437, attr);
  const long next = static_cast<long>(cursor_col_) + static_cast<long>(cp437.size());
  // Five characters from column 78 would lead to 83, held at 80; a further Print then overwrites
  // that last column.
  cursor_col_ = static_cast<int>(std::min<long>(next, kScreenCols));
}

void Console::Present() {
  unshown_since_.reset();
  // What is drawn meanwhile stays in the image, and TakeBack presents it.
  if (handed_over_) return;
  backend_->Show(image_, cursor_row_, cursor_col_, cursor_visible_);
}

// No thread and no timer: a program that draws while it works comes back
// here often, and one that goes quiet has shown its message (Present).
void Console::Drawn() {
  const auto now = std::chrono::steady_clock::now();
  // The first unshown change just starts the clock: with draws at 0, 60 and 120 ms, the third one
  // presents them all.
  if (!unshown_since_) {
    unshown_since_ = now;
  } else if (now - *unshown_since_ >= kOngoingDrawInterval) {
    Present();
  }
}

std::optional<std::string> Console::PollKey() {
  Present();
  return backend_->PollKey();
}

std::string Console::WaitKey() {
  Present();
  for (;;) {
    if (auto key = backend_->PollKey()) return *key;
    backend_->Idle(kKeyPollIdleMs);
  }
}

void Console::FlushKeys() { backend_->FlushTypeAhead(); }

void Console::Beep() { backend_->Beep(); }

void Console::Tone(int hz, int ms) { backend_->Tone(hz, ms); }

void Console::Idle(int ms) {
  Present();
  backend_->Idle(ms);
}

std::chrono::system_clock::time_point Console::Now() { return backend_->Now(); }

void Console::Shutdown() {
  if (shut_down_ || !backend_) return;
  // Makes a second call, such as the destructor's, do nothing.
  shut_down_ = true;
  Present();
  backend_->Shutdown();
}

void Console::HandOver() {
  if (shut_down_ || handed_over_) return;
  // Must come before the flag is set, since Present shows nothing while handed over.
  Present();
  handed_over_ = true;
  backend_->HandOver();
}

void Console::TakeBack() {
  if (shut_down_ || !handed_over_) return;
  handed_over_ = false;
  backend_->TakeBack();
  Present();
}

}  // namespace platform
