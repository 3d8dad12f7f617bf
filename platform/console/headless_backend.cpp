/*
 * Runs a program's console without a terminal: polls take keys from a parsed script, shown screens
 * stay in memory, and dumps and sounds are appended to files. PollKey and Idle share one position
 * in the script: polls advance it, while Idle passes an await step and ends the run once the
 * script is spent. Time is a start plus counted milliseconds. Runs set up by FromEnvironment also
 * pass position and time on through the environment at Shutdown.
 */
#include "platform/console/headless_backend.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <algorithm>
#include <stdlib.h>

#include "platform/console/screen_dump.h"

namespace platform {
namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

[[noreturn]] void RefuseToStart(const std::string& message) {
  std::cerr << message << "\n";
  std::exit(2);
}

std::string Absolute(const char* path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? std::string(path) : absolute.string();
}

// Accepts digits only, so signs and blanks fail and the caller needs no lower bound for hour,
// minute and second. The caller must know that text reaches pos + len.
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t len, int& out) {
  out = 0;
  for (std::size_t i = pos; i < pos + len; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> ParseClockSetting(std::string_view text) {
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  int year, month, day, hour, minute, second;
  if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
      !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second)) {
    return std::nullopt;
  }
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  std::tm tm{};
  // tm counts years from 1900 and months from 0: 1991-03-07 becomes tm_year 91 and tm_mon 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // mktime normalises 31 February into March: such a date is not real.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

std::chrono::system_clock::time_point DefaultClockStart() { return *ParseClockSetting("1991-03-07 10:00:00"); }

HeadlessBackend::HeadlessBackend(std::vector<ScriptStep> script, HeadlessOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
  // An empty std::function throws when called, and Idle calls this one without a test.
  if (!options_.exit_process) options_.exit_process = [](int status) { std::exit(status); };
  image_.fill(Cell{});
}

HeadlessBackend::HeadlessBackend(std::string_view script_text, HeadlessOptions options)
    : HeadlessBackend(ParseKeyScript(script_text), std::move(options)) {}

std::unique_ptr<HeadlessBackend> HeadlessBackend::FromEnvironment() {
  HeadlessOptions options;
  // Made absolute now: the program may change its directory later.
  if (const char* v = Env("SUITE_SCREEN")) options.dump_path = Absolute(v);
  if (const char* v = Env("SUITE_SOUND_LOG")) options.sound_log_path = Absolute(v);
  if (const char* v = Env("SUITE_CLOCK")) {
    auto start = ParseClockSetting(v);
    if (!start) RefuseToStart(std::string("SUITE_CLOCK: not a date and time \"YYYY-MM-DD HH:MM:SS\": ") + v);
    options.clock_start = *start;
  }
  std::string script_text;
  if (const char* path = Env("SUITE_KEYS")) {
    std::ifstream in(path, std::ios::binary);
    if (!in) RefuseToStart(std::string("SUITE_KEYS: cannot read the key script ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    script_text = text.str();
  }
  try {
    auto backend = std::make_unique<HeadlessBackend>(ParseKeyScript(script_text), std::move(options));
    // The backend must exist first, because resuming cuts the saved step to the length of its
    // script. Without SUITE_KEYS the script is empty, so the first poll starves and the next Idle
    // ends the run.
    backend->ResumeFromEnvironment();
    return backend;
  } catch (const KeyScriptError& e) {
    RefuseToStart(std::string("SUITE_KEYS: ") + e.what());
  }
}

void HeadlessBackend::Show(const ScreenImage& image, int cursor_row, int cursor_col, bool cursor_visible) {
  image_ = image;
  cursor_row_ = cursor_row;
  cursor_col_ = cursor_col;
  cursor_visible_ = cursor_visible;
}

// Works through the script until it has a key or must report none, so "<Dump>x" writes the screen
// and returns x in a single poll.
std::optional<std::string> HeadlessBackend::PollKey() {
  while (next_ < script_.size()) {
    const ScriptStep& step = script_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::kKey:
        return step.key;
      case ScriptStep::Kind::kDump:
        Dump();
        break;
      case ScriptStep::Kind::kWait:
        // The time passes with no key typed: this poll comes back empty.
        elapsed_ms_ += step.wait_ms;
        return std::nullopt;
      // Further polls stop at this same step, because the increment above is undone; only Idle
      // moves past it.
      case ScriptStep::Kind::kAwait:
        // Stays until the program idles for a key.
        --next_;
        return std::nullopt;
    }
  }
  starved_ = true;
  return std::nullopt;
}

// Ending takes a poll that found nothing left and then an Idle, so a program that only polls while
// it works is not stopped. With "a<Await>", the Idle that passes the await does not end the run;
// one more poll and Idle do.
void HeadlessBackend::Idle(int ms) {
  if (ms > 0) elapsed_ms_ += ms;
  if (next_ < script_.size() && script_[next_].kind == ScriptStep::Kind::kAwait) ++next_;
  if (starved_ && ScriptSpent()) {
    // Comes first because exit_process may not return: the last screen and the values handed on
    // must be written before it.
    Shutdown();
    options_.exit_process(kScriptExhaustedStatus);
  }
}

void HeadlessBackend::Beep() { AppendTo(options_.sound_log_path, "beep\n"); }

void HeadlessBackend::Tone(int hz, int ms) {
  AppendTo(options_.sound_log_path, "tone " + std::to_string(hz) + " " + std::to_string(ms) + "\n");
}

std::chrono::system_clock::time_point HeadlessBackend::Now() {
  return options_.clock_start + std::chrono::milliseconds(elapsed_ms_);
}

void HeadlessBackend::Shutdown() {
  // A second call would append the same screen again. TakeBack clears the flag, so a later end of
  // the run dumps anew.
  if (shut_down_) return;
  shut_down_ = true;
  Dump();
  if (from_environment_) HandOnToNextProgram();
}

// A program switch replaces the process but keeps its environment: the
// next program of a scripted run goes on with the keys and the clock where
// this one left them, as one operator at one keyboard would.
void HeadlessBackend::HandOnToNextProgram() const {
  ::setenv(kKeysStepVariable, std::to_string(next_).c_str(), 1);
  ::setenv(kClockElapsedVariable, std::to_string(elapsed_ms_).c_str(), 1);
}

void HeadlessBackend::ResumeFromEnvironment() {
  auto read = [](const char* name) -> long long {
    const char* v = Env(name);
    if (!v) return 0;
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    // Missing, negative or partly numeric text such as "12x" gives 0, a fresh start.
    return (end && *end == '\0' && n > 0) ? n : 0;
  };
  from_environment_ = true;
  next_ = std::min<std::size_t>(static_cast<std::size_t>(read(kKeysStepVariable)), script_.size());
  elapsed_ms_ = read(kClockElapsedVariable);
}

void HeadlessBackend::Dump() { AppendTo(options_.dump_path, ScreenDump(image_)); }

void HeadlessBackend::AppendTo(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  // Opened for each write in append mode, so the programs of one run can add to the same file in
  // turn. A failed write is reported and the run goes on.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
  out.flush();
  if (!out) std::cerr << "cannot write " << path << "\n";
}

}  // namespace platform
