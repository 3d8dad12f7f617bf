// The headless console: keys from a script, the screen kept in memory and
// dumped to a file, beeps and tones logged, a fixed clock that moves only
// when the program idles. For tests and scripted runs; it never touches the
// terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/key_script.h"

namespace platform {

// "YYYY-MM-DD HH:MM:SS" read as local civil time; nothing when malformed or
// not a real date and time.
std::optional<std::chrono::system_clock::time_point> ParseClockSetting(std::string_view text);

// 1991-03-07 10:00:00 local time, the clock of a run that sets none.
std::chrono::system_clock::time_point DefaultClockStart();

struct HeadlessOptions {
  std::string dump_path;       // empty: dumps are dropped
  std::string sound_log_path;  // empty: beeps and tones are dropped
  std::chrono::system_clock::time_point clock_start = DefaultClockStart();
  // How the run ends when the script is spent while the program waits for
  // a key; std::exit by default (so atexit hooks run and streams flush).
  std::function<void(int status)> exit_process;
};

// Carried in the environment from one program of a scripted run to the
// next: how many script steps and milliseconds the earlier programs used.
inline constexpr const char* kKeysStepVariable = "SUITE_KEYS_STEP";
inline constexpr const char* kClockElapsedVariable = "SUITE_CLOCK_ELAPSED_MS";

class HeadlessBackend : public ConsoleBackend {
 public:
  HeadlessBackend(std::vector<ScriptStep> script, HeadlessOptions options);
  // Throws KeyScriptError on a bad script.
  explicit HeadlessBackend(std::string_view script_text, HeadlessOptions options = {});

  // From SUITE_KEYS, SUITE_SCREEN, SUITE_SOUND_LOG and SUITE_CLOCK. A setting
  // that cannot be used (unreadable or bad script, bad clock) ends the
  // process with a message on stderr and exit status 2 before anything runs.
  static std::unique_ptr<HeadlessBackend> FromEnvironment();

  void Show(const ScreenImage& image, int cursor_row, int cursor_col, bool cursor_visible) override;
  std::optional<std::string> PollKey() override;
  void Idle(int ms) override;
  void FlushTypeAhead() override {}
  void Beep() override;
  void Tone(int hz, int ms) override;
  std::chrono::system_clock::time_point Now() override;
  void Shutdown() override;
  // A switch that failed: the run goes on, and dumps again when it ends.
  void TakeBack() override { shut_down_ = false; }

  // Appends the last shown screen to the dump file.
  void Dump();

  const ScreenImage& LastImage() const { return image_; }
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }
  bool CursorVisible() const { return cursor_visible_; }
  bool ScriptSpent() const { return next_ >= script_.size(); }
  std::chrono::milliseconds Elapsed() const { return std::chrono::milliseconds(elapsed_ms_); }

 private:
  void HandOnToNextProgram() const;
  void ResumeFromEnvironment();
  void AppendTo(const std::string& path, const std::string& text);

  std::vector<ScriptStep> script_;
  std::size_t next_ = 0;
  HeadlessOptions options_;
  ScreenImage image_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = true;
  long long elapsed_ms_ = 0;
  // Set when a poll found the script spent: the program is waiting for a
  // key no one will type, and its next idle ends the run.
  bool starved_ = false;
  bool shut_down_ = false;
  bool from_environment_ = false;  // only a run set up by the environment hands on
};

}  // namespace platform
