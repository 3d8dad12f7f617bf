#include "platform/console/terminal_backend.h"

#include <langinfo.h>
#include <ncurses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>

#include "platform/console/cp437.h"
#include "platform/console/keys.h"
#include "platform/console/terminal_keys.h"

#undef Beep

namespace platform {
namespace {

// How long to wait for the rest of an escape sequence once ESC has come.
// ncurses has already waited ESCDELAY for sequences it knows.
constexpr int kEscapeDelayMs = 25;
constexpr int kSequenceByteWaitMs = 10;
constexpr std::size_t kMaxSequenceLength = 16;
// Bells closer together than this are one bell (a melody is not a burst).
constexpr auto kMinBellGap = std::chrono::milliseconds(250);

// ---------------------------------------------------------------------------
// Putting the terminal back. A fatal signal or exit() can come at any moment
// while the screen is in raw mode, so what the handlers need is worked out in
// advance and kept here; the handlers use only write(2), tcsetattr(3) and
// sigaction(2), which are safe in a signal handler.

constexpr std::array<int, 9> kRestoreSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                SIGBUS, SIGFPE,  SIGILL, SIGABRT};

struct TerminalRestore {
  volatile sig_atomic_t active = 0;
  termios saved_modes{};
  bool have_saved_modes = false;
  char reset[512] = {};
  std::size_t reset_length = 0;
  struct sigaction previous[kRestoreSignals.size()] = {};
  bool atexit_registered = false;
};

TerminalRestore& Restore() {
  static TerminalRestore restore;
  return restore;
}

void WriteResetSequences() {
  TerminalRestore& r = Restore();
  std::size_t done = 0;
  while (done < r.reset_length) {
    ssize_t n = write(STDOUT_FILENO, r.reset + done, r.reset_length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (r.have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &r.saved_modes);
}

void OnFatalSignal(int sig) {
  TerminalRestore& r = Restore();
  if (r.active) {
    r.active = 0;
    WriteResetSequences();
  }
  // Hand the signal on as it would have been without us, so the exit status
  // (or a crash report of a handler installed before ours) is the right one.
  for (std::size_t i = 0; i < kRestoreSignals.size(); ++i) {
    if (kRestoreSignals[i] == sig) sigaction(sig, &r.previous[i], nullptr);
  }
  raise(sig);
}

void RestoreAtExit() {
  if (Restore().active) {
    Restore().active = 0;
    endwin();
  }
}

void AppendCapability(const char* name) {
  TerminalRestore& r = Restore();
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  std::size_t len = std::strlen(cap);
  if (r.reset_length + len >= sizeof r.reset) return;
  std::memcpy(r.reset + r.reset_length, cap, len);
  r.reset_length += len;
}

void PrepareRestore() {
  TerminalRestore& r = Restore();
  r.reset_length = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
  // Leave the cursor on a fresh line below whatever the screen shows.
  if (r.reset_length + 2 < sizeof r.reset) {
    std::memcpy(r.reset + r.reset_length, "\r\n", 2);
    r.reset_length += 2;
  }
}

void InstallRestoreHandlers() {
  TerminalRestore& r = Restore();
  for (std::size_t i = 0; i < kRestoreSignals.size(); ++i) {
    sigaction(kRestoreSignals[i], nullptr, &r.previous[i]);
    if (r.previous[i].sa_handler == SIG_IGN) continue;  // a signal the program ignores stays ignored
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(kRestoreSignals[i], &action, nullptr);
  }
  if (!r.atexit_registered) {
    r.atexit_registered = true;
    std::atexit(RestoreAtExit);
  }
}

void RemoveRestoreHandlers() {
  TerminalRestore& r = Restore();
  for (std::size_t i = 0; i < kRestoreSignals.size(); ++i) {
    if (r.previous[i].sa_handler == SIG_IGN) continue;
    sigaction(kRestoreSignals[i], &r.previous[i], nullptr);
  }
}

[[noreturn]] void RefuseToStart(const std::string& message) {
  std::cerr << message << "\n";
  std::exit(2);
}

bool CodesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Only the character type is taken from the environment: number formatting
// elsewhere in the suite must not change with the user's locale.
bool UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (CodesetIsUtf8()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") && CodesetIsUtf8()) return true;
  std::setlocale(LC_CTYPE, "");
  return false;
}

// A stand-in for terminals without Unicode: lines and corners of the box
// drawing set as ASCII, blocks as '#'.
wchar_t AsciiStandIn(char32_t cp) {
  if (cp < 0x80) return cp < 0x20 ? L' ' : static_cast<wchar_t>(cp);
  if (cp == 0x2500 || cp == 0x2550) return cp == 0x2500 ? L'-' : L'=';
  if (cp == 0x2502 || cp == 0x2551) return L'|';
  if (cp >= 0x2500 && cp <= 0x257F) return L'+';
  if (cp >= 0x2580 && cp <= 0x25A0) return L'#';
  if (cp == 0x00A0) return L' ';
  return L'?';
}

enum class ColourMode { kNone, kEight, kSixteen };

// PC colour numbers (blue = 1, red = 4) to curses colour numbers (red = 1,
// blue = 4).
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TerminalBackend : public ConsoleBackend {
 public:
  TerminalBackend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      RefuseToStart("the terminal console needs a terminal on standard input and output "
                    "(set SUITE_CONSOLE=headless for scripted runs)");
    }
    if (Restore().active) RefuseToStart("the terminal console is already in use");
    utf8_ = UseUtf8Characters();
    TerminalRestore& r = Restore();
    r.have_saved_modes = tcgetattr(STDIN_FILENO, &r.saved_modes) == 0;
    // Ours before ncurses starts: it then keeps its own hands off SIGINT and
    // SIGTERM (its handlers would exit with status 1, hiding the signal).
    InstallRestoreHandlers();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      RemoveRestoreHandlers();
      const char* term = std::getenv("TERM");
      RefuseToStart(std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")");
    }
    set_term(screen_);
    PrepareRestore();
    r.active = 1;

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    SetUpColours();
    wclear(stdscr);
  }

  ~TerminalBackend() override { Shutdown(); }

  void Show(const ScreenImage& image, int cursor_row, int cursor_col, bool cursor_visible) override {
    if (shut_down_ || handed_over_) return;
    image_ = image;
    cursor_row_ = cursor_row;
    cursor_col_ = cursor_col;
    cursor_visible_ = cursor_visible;
    have_image_ = true;
    FollowTerminalSize();
    Draw();
  }

  std::optional<std::string> PollKey() override {
    if (shut_down_ || handed_over_) return std::nullopt;
    while (pending_.empty() && ReadInput(0)) {
    }
    return TakePending();
  }

  void Idle(int ms) override {
    if (shut_down_ || handed_over_ || !pending_.empty()) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      ReadInput(static_cast<int>(left.count()));
      if (!pending_.empty()) return;
    }
  }

  void FlushTypeAhead() override {
    pending_.clear();
    if (!shut_down_ && !handed_over_) flushinp();
  }

  void Beep() override { Bell(); }

  // A terminal cannot sound a pitch: a tone is a bell.
  void Tone(int hz, int ms) override { Bell(); }

  std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }

  void Shutdown() override {
    if (shut_down_) return;
    shut_down_ = true;
    curs_set(1);
    endwin();
    Restore().active = 0;
    RemoveRestoreHandlers();
    delscreen(screen_);
    screen_ = nullptr;
  }

  // The terminal's own modes go back (the next program takes them as the
  // ones to restore when it ends), but not the normal screen: what this
  // program showed last ("Loading next program.") stays up until the next
  // program draws. A fatal signal meanwhile still restores everything.
  void HandOver() override {
    if (shut_down_ || handed_over_) return;
    handed_over_ = true;
    reset_shell_mode();
  }

  void TakeBack() override {
    if (shut_down_ || !handed_over_) return;
    handed_over_ = false;
    reset_prog_mode();
    drawn_valid_ = false;
    clearok(curscr, TRUE);
  }

 private:
  void SetUpColours() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      colours_ = ColourMode::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      colours_ = ColourMode::kEight;
    } else {
      return;
    }
    // Pair 0 is black on black like every other pair here, not the
    // terminal's own colours.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    const int fgs = colours_ == ColourMode::kSixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < fgs; ++fg) {
        const int pair = bg * fgs + fg;
        if (pair == 0) continue;
        const short curses_fg = static_cast<short>(kPcToCurses[fg & 7] + (fg & 8));
        init_pair(static_cast<short>(pair), curses_fg, kPcToCurses[bg]);
      }
    }
  }

  void DrawCell(int row, int col, Cell cell) {
    const int fg = cell.attr & 15;
    const int bg = (cell.attr >> 4) & 7;
    attr_t attrs = A_NORMAL;
    short pair = 0;
    switch (colours_) {
      case ColourMode::kSixteen:
        pair = static_cast<short>(bg * 16 + fg);
        break;
      case ColourMode::kEight:
        pair = static_cast<short>(bg * 8 + (fg & 7));
        if (fg & 8) attrs |= A_BOLD;
        break;
      case ColourMode::kNone:
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        break;
    }
    if (cell.attr & 0x80) attrs |= A_BLINK;
    const char32_t cp = cell.ch == 0 ? U' ' : Cp437CodePoint(cell.ch);
    wchar_t text[2] = {utf8_ ? static_cast<wchar_t>(cp) : AsciiStandIn(cp), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // The bottom right cell reports ERR (the cursor cannot move past it)
    // but is drawn.
    mvwadd_wch(stdscr, row, col, &cc);
  }

  // Reads one input event within timeout_ms and queues the key it makes.
  // False when nothing came.
  bool ReadInput(int timeout_ms) {
    const bool read = ReadOneInput(timeout_ms);
    // Keys typed while the screen cannot be seen whole are not taken.
    if (TooSmall()) pending_.clear();
    return read;
  }

  bool ReadOneInput(int timeout_ms) {
    wint_t ch = 0;
    const int got = ReadChar(timeout_ms, ch);
    if (got == ERR) return false;
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        Redraw();
      } else if (auto key = KeyTextForCursesKey(static_cast<int>(ch))) {
        pending_.push_back(*key);
      }
      return true;
    }
    if (ch == 27) {
      ReadEscapeSequence();
      return true;
    }
    if (auto key = KeyTextForCharacter(static_cast<char32_t>(ch))) pending_.push_back(*key);
    return true;
  }

  int ReadChar(int timeout_ms, wint_t& ch) {
    wtimeout(stdscr, timeout_ms);
    return wget_wch(stdscr, &ch);
  }

  void ReadEscapeSequence() {
    std::string after;
    while (!EscapeSequenceComplete(after) && after.size() < kMaxSequenceLength) {
      wint_t ch = 0;
      const int got = ReadChar(kSequenceByteWaitMs, ch);
      if (got == ERR) break;
      if (got == KEY_CODE_YES || ch == 27 || ch >= 0x80) {
        // Not part of a sequence: ESC alone, then this key on its own.
        pending_.push_back(keys::kEsc);
        PushBack(got, ch);
        return;
      }
      after += static_cast<char>(ch);
    }
    if (auto key = KeyTextForEscapeSequence(after)) pending_.push_back(*key);
  }

  void PushBack(int got, wint_t ch) {
    if (got == KEY_CODE_YES) {
      ungetch(static_cast<int>(ch));
    } else {
      unget_wch(static_cast<wchar_t>(ch));
    }
  }

  std::optional<std::string> TakePending() {
    if (pending_.empty()) return std::nullopt;
    std::string key = std::move(pending_.front());
    pending_.pop_front();
    return key;
  }

  // After a resize the terminal's cells are not what was drawn: all of it
  // is drawn again (or the size notice, when it became too small).
  void Redraw() {
    drawn_valid_ = false;
    clearok(curscr, TRUE);
    if (have_image_) Draw();
  }

  // The size the terminal has now, followed also while the program works
  // and reads no keys (curses learns of a resize only when it reads).
  void FollowTerminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row == LINES && size.ws_col == COLS) return;
    resizeterm(size.ws_row, size.ws_col);
    drawn_valid_ = false;
    clearok(curscr, TRUE);
  }

  bool TooSmall() const { return LINES < kScreenRows || COLS < kScreenCols; }

  void Draw() {
    if (TooSmall()) {
      DrawSizeNotice();
      return;
    }
    for (int row = 0; row < kScreenRows; ++row) {
      for (int col = 0; col < kScreenCols; ++col) {
        const std::size_t i = static_cast<std::size_t>(row * kScreenCols + col);
        if (drawn_valid_ && image_[i] == drawn_[i]) continue;
        DrawCell(row, col, image_[i]);
      }
    }
    drawn_ = image_;
    drawn_valid_ = true;
    curs_set(cursor_visible_ ? 1 : 0);
    wmove(stdscr, cursor_row_ - 1, cursor_col_ - 1);
    wrefresh(stdscr);
  }

  // A terminal smaller than the screen would lose rows and columns without
  // a word: it shows what it needs instead, until it is large enough.
  void DrawSizeNotice() {
    werase(stdscr);
    const std::string lines[] = {
        "This program needs a terminal",
        "of " + std::to_string(kScreenCols) + " x " + std::to_string(kScreenRows) + " characters;",
        "this one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
        "Make it larger to go on.",
    };
    int row = 0;
    for (const std::string& line : lines) {
      if (row >= LINES) break;
      for (int col = 0; col < static_cast<int>(line.size()) && col < COLS; ++col) {
        DrawCell(row, col, Cell{static_cast<std::uint8_t>(line[static_cast<std::size_t>(col)]), 0x0F});
      }
      ++row;
    }
    drawn_valid_ = false;
    curs_set(0);
    wrefresh(stdscr);
  }

  void Bell() {
    if (shut_down_) return;
    const auto now = std::chrono::steady_clock::now();
    if (rang_once_ && now - last_bell_ < kMinBellGap) return;
    rang_once_ = true;
    last_bell_ = now;
    beep();
  }

  SCREEN* screen_ = nullptr;
  bool utf8_ = false;
  ColourMode colours_ = ColourMode::kNone;
  // The program's screen as last shown to us, and what the terminal's
  // cells hold of it (not valid after a resize or the size notice).
  ScreenImage image_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = true;
  bool have_image_ = false;
  ScreenImage drawn_{};
  bool drawn_valid_ = false;
  std::deque<std::string> pending_;
  bool shut_down_ = false;
  bool handed_over_ = false;
  bool rang_once_ = false;
  std::chrono::steady_clock::time_point last_bell_{};
};

}  // namespace

std::unique_ptr<ConsoleBackend> MakeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

}  // namespace platform
