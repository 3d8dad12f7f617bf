// The 80 x 25 text console: cells of a CP437 byte and a PC attribute byte,
// drawn only through this class, shown through one backend (a real terminal
// or the headless test backend). Rows and columns are 1-based.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

using ScreenImage = std::array<Cell, kScreenRows * kScreenCols>;

// PC text attribute from a colour pair as the programs give it: foreground
// 0-15 (+16 = blink), background 0-7.
inline std::uint8_t MakeAttr(int fg, int bg) {
  return static_cast<std::uint8_t>((fg & 15) | ((bg & 7) << 4) | ((fg & 16) ? 0x80 : 0));
}

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Show the image; called before every key read, on Present(), and while
  // a program keeps drawing without either (Console).
  virtual void Show(const ScreenImage& image, int cursor_row, int cursor_col, bool cursor_visible) = 0;
  // A key text when one is waiting, else nothing. Never waits.
  virtual std::optional<std::string> PollKey() = 0;
  // Wait up to ms milliseconds for input while a program has nothing to do.
  // Headless: advances the fixed clock; ends the run when the script is spent.
  virtual void Idle(int ms) = 0;
  // Drop keys typed ahead (headless: nothing, the script is typed later).
  virtual void FlushTypeAhead() = 0;
  virtual void Beep() = 0;
  virtual void Tone(int hz, int ms) = 0;
  virtual std::chrono::system_clock::time_point Now() = 0;
  // Restore the terminal; safe to call more than once.
  virtual void Shutdown() = 0;
  // A program switch is about to replace this process: leave the screen as
  // it was shown last, for the next program to draw over, and everything
  // else as Shutdown does. TakeBack resumes after a switch that failed.
  // A backend with no screen to keep shuts down and takes nothing back.
  virtual void HandOver() { Shutdown(); }
  virtual void TakeBack() {}
};

// While a program keeps drawing without asking for a key (a long piece of
// work that shows its progress), what it drew is shown at least this often.
inline constexpr std::chrono::milliseconds kOngoingDrawInterval{100};

// Exit status of a headless run whose key script ran out while the program
// was still waiting for a key.
inline constexpr int kScriptExhaustedStatus = 86;

class Console {
 public:
  explicit Console(std::unique_ptr<ConsoleBackend> backend);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The backend chosen by the environment (SUITE_CONSOLE and friends, see README).
  static std::unique_ptr<Console> FromEnvironment();

  // Drawing. Text is clipped at column 80, never wrapped.
  void Write(int row, int col, std::string_view cp437, std::uint8_t attr);
  void Fill(int row, int col, int height, int width, std::uint8_t ch, std::uint8_t attr);
  void Clear(std::uint8_t attr);
  Cell At(int row, int col) const;
  std::string TextAt(int row, int col, int length) const;
  const ScreenImage& Image() const { return image_; }
  void SetImage(const ScreenImage& image);

  void SetCursor(int row, int col);
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }
  void ShowCursor(bool visible);
  bool CursorVisible() const { return cursor_visible_; }
  // Write at the cursor and move it past the text (like a PRINT with ";").
  void Print(std::string_view cp437, std::uint8_t attr);

  // Show what was drawn now. Programs call it after a message that stands
  // while they work; key reads and idling show the screen anyway.
  void Present();

  // Keyboard.
  std::optional<std::string> PollKey();
  std::string WaitKey();  // Present, then poll and idle until a key comes
  void FlushKeys();

  void Beep();
  void Tone(int hz, int ms);
  void Idle(int ms);
  std::chrono::system_clock::time_point Now();

  void Shutdown();
  // Before a program switch: show the screen and leave it standing while
  // the terminal goes back to its own modes for the next program. After a
  // switch that failed, TakeBack makes the console usable again.
  void HandOver();
  void TakeBack();
  ConsoleBackend& backend() { return *backend_; }

 private:
  // Every drawing call: the change is shown at the latest once it has waited
  // kOngoingDrawInterval, by the first drawing call after that.
  void Drawn();

  std::unique_ptr<ConsoleBackend> backend_;
  ScreenImage image_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = true;
  bool shut_down_ = false;
  bool handed_over_ = false;
  // When the oldest change not yet shown was made; nothing when all is shown.
  std::optional<std::chrono::steady_clock::time_point> unshown_since_;
};

}  // namespace platform
