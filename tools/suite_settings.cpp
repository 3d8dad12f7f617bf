/*
 * Turns configuration text into a SuiteSettings and later copies that into a ChainArea.
 * LoadSettings reads the file and fixes its absolute directory, then ParseSettings starts from
 * DefaultSuiteConfig and hands each line to the setter found under its key in Setters(). Some
 * setters fill plain members, while others overwrite fixed positions inside the one suite_config
 * string, so its length and layout must stay intact. Bad input travels up as a SettingsError: a
 * setter names the key, ParseSettings adds the line and LoadSettings adds the path.
 */
#include "tools/suite_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "frame/suite_config.h"
#include "platform/capture/print_capture.h"
#include "platform/station/station_id.h"
#include "platform/text/text.h"

namespace tools {
namespace {

namespace sc = frame::suite_config;

// Carriage returns count as blanks here, so a file with CRLF line ends parses like any other. Text
// of nothing but blanks gives "".
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// Runs of whitespace separate the words and never produce empty ones; an empty value gives an
// empty list.
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

int Number(const std::string& word, int low, int high, const std::string& what) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be consumed: "15x" stops before the x and is refused. A number too large
  // for int is caught through ec, before the range is considered.
  if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) {
    throw SettingsError(what + ": \"" + word + "\" is not a number from " + std::to_string(low) + " to " +
                        std::to_string(high));
  }
  return value;
}

std::vector<int> Numbers(const std::string& value, std::size_t count, int low, int high, const std::string& what) {
  const std::vector<std::string> words = Words(value);
  // The count must match exactly, so "15" alone is refused for a colour pair rather than leaving
  // half of it at its old value.
  if (words.size() != count) throw SettingsError(what + ": expected " + std::to_string(count) + " numbers");
  std::vector<int> out;
  for (const auto& w : words) out.push_back(Number(w, low, high, what));
  return out;
}

// Only these lower-case spellings are accepted; "Yes" throws instead of quietly counting as no.
bool Flag(const std::string& value, const std::string& what) {
  if (value == "1" || value == "yes" || value == "on" || value == "true") return true;
  if (value == "0" || value == "no" || value == "off" || value == "false") return false;
  throw SettingsError(what + ": \"" + value + "\" is neither yes nor no");
}

std::string Absolute(const std::string& path, const std::string& base_dir) {
  // An empty path means "not set" to the callers, so it must not turn into base_dir.
  if (path.empty()) return path;
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(base_dir) / p;
  // Normalising works on the text alone, so the path need not exist yet: "data" against "/base"
  // gives "/base/data".
  return p.lexically_normal().string();
}

using Setter = std::function<void(SuiteSettings&, const std::string& value, const std::string& base_dir)>;

// A pair takes two neighbouring positions, foreground first. Both numbers are parsed before either
// is written. With "15 1" the given position gets 15 and the one after it gets 1.
void SetPair(std::string& config, int position, const std::string& value, const std::string& what) {
  const std::vector<int> n = Numbers(value, 2, 0, 31, what);
  sc::SetByteAt(config, position, n[0]);
  sc::SetByteAt(config, position + 1, n[1]);
}

void SetModuleChar(std::string& config, int position, const std::string& value, const std::string& what) {
  // Module switches are kept as the characters "1" and "0", unlike the numeric settings, which go
  // through SetByteAt.
  sc::SetCharsAt(config, position, Flag(value, what) ? "1" : "0");
}

const std::map<std::string, Setter>& Setters() {
  // The table is built once, on first use, by calling the lambda on the spot; later lookups share
  // it unchanged.
  static const std::map<std::string, Setter> setters = [] {
    std::map<std::string, Setter> m;
    // The helpers refer to m only while the table is being filled. The setters they store capture
    // key, position and limits by value, because they outlive this lambda's locals.
    auto config_byte = [&m](const std::string& key, int position, int low, int high) {
      m[key] = [=](SuiteSettings& s, const std::string& v, const std::string&) {
        sc::SetByteAt(s.suite_config, position, Number(v, low, high, key));
      };
    };
    // The text is brought to the full field width before it is written, so a shorter name also
    // replaces the tail of an earlier one and the following fields stay where they are.
    auto config_text = [&m](const std::string& key, int position, int width) {
      m[key] = [=](SuiteSettings& s, const std::string& v, const std::string&) {
        sc::SetCharsAt(s.suite_config, position, platform::text::PadOrCut(v, width));
      };
    };
    auto config_pair = [&m](const std::string& key, int position) {
      m[key] = [=](SuiteSettings& s, const std::string& v, const std::string&) { SetPair(s.suite_config, position, v, key); };
    };
    auto config_module = [&m](const std::string& key, int position) {
      m[key] = [=](SuiteSettings& s, const std::string& v, const std::string&) {
        SetModuleChar(s.suite_config, position, v, key);
      };
    };
    // A pointer to member lets one helper serve several string fields; the field is looked up in
    // whichever SuiteSettings the setter is given.
    auto path = [&m](const std::string& key, std::string SuiteSettings::*field) {
      m[key] = [=](SuiteSettings& s, const std::string& v, const std::string& base) { s.*field = Absolute(v, base); };
    };
    auto text = [&m](const std::string& key, std::string SuiteSettings::*field) {
      m[key] = [=](SuiteSettings& s, const std::string& v, const std::string&) { s.*field = v; };
    };

    path("data_directory", &SuiteSettings::data_directory);
    path("suite_directory", &SuiteSettings::suite_directory);
    path("program_directory", &SuiteSettings::program_directory);
    text("home_program", &SuiteSettings::home_program);
    text("start_mode", &SuiteSettings::start_mode);
    text("printer_message", &SuiteSettings::printer_message);
    text("period_date", &SuiteSettings::period_date);
    text("caller_title", &SuiteSettings::caller_title);
    // The prefix "file:" is five characters long, hence substr(5). An empty value leaves the
    // printer sink unset, and command words are stored untouched.
    m["lpt1"] = [](SuiteSettings& s, const std::string& v, const std::string& base) {
      // A file sink's path is taken against the configuration's directory.
      if (v.rfind("file:", 0) == 0) s.lpt1 = "file:" + Absolute(v.substr(5), base);
      else if (v.empty() || v.rfind("command:", 0) == 0) s.lpt1 = v;
      else throw SettingsError("lpt1: \"" + v + "\" is neither file:PATH nor command:WORDS");
    };
    // An empty id is accepted because it asks for the derived one; anything else must pass the
    // station rule before it is stored.
    m["station_id"] = [](SuiteSettings& s, const std::string& v, const std::string&) {
      if (!v.empty() && !platform::IsValidStationId(v)) {
        throw SettingsError("station_id: \"" + v + "\" is not " + platform::kStationIdRule);
      }
      s.station_id = v;
    };
    // The bound matches the five elements of network_queues, so "network_queue_5" is never
    // registered and is refused as an unknown setting.
    for (int n = 0; n < 5; ++n) {
      const std::string key = "network_queue_" + std::to_string(n);
      m[key] = [n, key](SuiteSettings& s, const std::string& v, const std::string&) {
        if (!v.empty() && !platform::capture::IsValidQueueName(v))
          throw SettingsError(key + ": \"" + v + "\" is not a print queue name (letters, digits, _ - .)");
        s.network_queues[static_cast<std::size_t>(n)] = v;
      };
    }
    m["modules"] = [](SuiteSettings& s, const std::string& v, const std::string&) {
      static const char* names[] = {"PB", "PR", "GL", "AR", "MB", "AP", "TH"};
      // Clearing first makes each modules line a complete list: modules it leaves out are switched
      // off, even if an earlier line named them.
      s.module_flags = {};
      for (const std::string& w : Words(v)) {
        bool known = false;
        // The order of names is the index order of module_flags, so the two must change together.
        // "PB AR TH" sets elements 0, 3 and 6.
        for (int i = 0; i < 7; ++i) {
          if (w == names[i]) s.module_flags[i] = 1, known = true;
        }
        if (!known) throw SettingsError("modules: \"" + w + "\" is not one of PB PR GL AR MB AP TH");
      }
    };
    m["display_words"] = [](SuiteSettings& s, const std::string& v, const std::string&) {
      const std::vector<int> n = Numbers(v, 4, -32768, 32767, "display_words");
      // The limits passed to Numbers are those of int16_t, so the cast cannot change a value.
      for (int i = 0; i < 4; ++i) s.display_words[i] = static_cast<std::int16_t>(n[i]);
    };

    config_byte("network_flag", sc::kNetworkFlag, 0, 255);
    config_text("company_code", sc::kCompanyCode, 3);
    config_pair("frame_colour", sc::kFrameForeground);
    config_pair("list_colour", sc::kListForeground);
    config_byte("border_colour", sc::kBorderColour, 0, 15);
    config_pair("normal_colour", sc::kNormalForeground);
    config_pair("field_colour", sc::kFieldForeground);
    config_pair("prompt_colour", sc::kPromptForeground);
    config_pair("message_colour", sc::kMessageForeground);
    m["date_order"] = [](SuiteSettings& s, const std::string& v, const std::string&) {
      if (v == "day-first") sc::SetByteAt(s.suite_config, sc::kDateOrder, 0);
      else if (v == "month-first") sc::SetByteAt(s.suite_config, sc::kDateOrder, 1);
      else throw SettingsError("date_order: \"" + v + "\" is neither day-first nor month-first");
    };
    // Each form type owns two positions from 108 on, the form number and then the device letter.
    // For "form_type_3 = 12 D", 106 + 2 * 3 puts 12 at position 112 and D at 113.
    for (int t = 1; t <= 5; ++t) {
      const std::string key = "form_type_" + std::to_string(t);
      m[key] = [t, key](SuiteSettings& s, const std::string& v, const std::string&) {
        const std::vector<std::string> w = Words(v);
        if (w.size() != 2 || w[1].size() != 1) throw SettingsError(key + ": expected a form number and a device letter");
        sc::SetByteAt(s.suite_config, 106 + 2 * t, Number(w[0], 0, 255, key));
        sc::SetCharsAt(s.suite_config, 107 + 2 * t, w[1]);
      };
    }
    config_text("company_name", sc::kCompanyName, sc::kCompanyNameLength);
    config_byte("report_return_marker", sc::kReportReturn, 0, 255);
    config_module("module_jt", sc::kJobTicketModule);
    config_module("module_mo", sc::kMoModule);
    config_module("module_je", sc::kJobEstimateModule);
    config_module("module_cb", sc::kCbModule);
    config_byte("lookup_key_1", sc::kLookupKey1, 0, 255);
    config_byte("popup_key_1", sc::kPopUpKey1, 0, 255);
    config_byte("popup_key_2", sc::kPopUpKey2, 0, 255);
    config_byte("lookup_key_2", sc::kLookupKey2, 0, 255);
    m["hint_blink"] = [](SuiteSettings& s, const std::string& v, const std::string&) {
      // The stored mark means "off": yes writes a blank, which is also the default, and no writes
      // X.
      sc::SetCharsAt(s.suite_config, sc::kHintBlink, Flag(v, "hint_blink") ? " " : "X");
    };
    m["display_kind"] = [](SuiteSettings& s, const std::string& v, const std::string&) {
      if (v.size() != 1) throw SettingsError("display_kind: expected one character");
      sc::SetCharsAt(s.suite_config, sc::kDisplayKind, v);
    };
    config_text("local_printer", sc::kLocalPrinterName, sc::kPrinterNameLength);
    config_byte("report_form_type", sc::kReportFormType, 1, 5);
    config_byte("output_capability", sc::kOutputCapabilityCode, 1, 9);
    // The printer names stand end to end, so printer n starts n name lengths after the first.
    for (int n = 0; n < sc::kNetworkPrinterCount; ++n) {
      config_text("network_printer_" + std::to_string(n), sc::kNetworkPrinterNames + sc::kPrinterNameLength * n,
                  sc::kPrinterNameLength);
    }
    return m;
  }();
  return setters;
}

bool IsDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  // An empty string has no wrong character but is still not a number.
  return !s.empty();
}

}  // namespace

std::string DefaultSuiteConfig() {
  // Starting from blanks at full length lets the later writes replace characters in place.
  // Positions count from 1, so position 180 is c[179].
  std::string c(sc::kLastPosition, ' ');
  // A blank is byte 32, not 0, so numeric positions have to be set explicitly.
  sc::SetByteAt(c, sc::kNetworkFlag, 0);
  sc::SetCharsAt(c, sc::kCompanyCode, "   ");
  // Each row holds the foreground's position, the foreground and the background; the background
  // goes to the position after it.
  const int pairs[][3] = {{sc::kFrameForeground, 15, 1}, {sc::kListForeground, 0, 3},
                          {sc::kNormalForeground, 7, 0}, {sc::kFieldForeground, 0, 7},
                          {sc::kPromptForeground, 14, 0}, {sc::kMessageForeground, 15, 4}};
  for (const auto& p : pairs) {
    sc::SetByteAt(c, p[0], p[1]);
    sc::SetByteAt(c, p[0] + 1, p[2]);
  }
  sc::SetByteAt(c, sc::kBorderColour, 1);
  sc::SetByteAt(c, sc::kDateOrder, 1);  // month first
  // The same position arithmetic as the form_type_ settings: all five types start with form 1 on
  // device "S".
  for (int t = 1; t <= 5; ++t) {
    sc::SetByteAt(c, 106 + 2 * t, 1);
    sc::SetCharsAt(c, 107 + 2 * t, "S");
  }
  sc::SetByteAt(c, sc::kReportReturn, 0);
  sc::SetCharsAt(c, sc::kJobTicketModule, "0");
  sc::SetCharsAt(c, sc::kMoModule, "0");
  sc::SetCharsAt(c, sc::kJobEstimateModule, "0");
  sc::SetCharsAt(c, sc::kCbModule, "0");
  // F2 looks up, F3 and F4 pop up, F2 again as the second lookup key.
  sc::SetByteAt(c, sc::kLookupKey1, 60);
  sc::SetByteAt(c, sc::kPopUpKey1, 61);
  sc::SetByteAt(c, sc::kPopUpKey2, 62);
  sc::SetByteAt(c, sc::kLookupKey2, 60);
  sc::SetCharsAt(c, sc::kDisplayKind, "3");
  // Both defaults are the lowest values their settings accept.
  sc::SetByteAt(c, sc::kReportFormType, 1);
  sc::SetByteAt(c, sc::kOutputCapabilityCode, 1);
  return c;
}

SuiteSettings ParseSettings(std::string_view text, const std::string& base_dir) {
  SuiteSettings s;
  // The defaults go in before any line is read, so a setting the text omits keeps its default and
  // a repeated one ends with its last value.
  s.suite_config = DefaultSuiteConfig();
  // The braces matter: with parentheses this would declare a function instead of a stream.
  std::istringstream in{std::string(text)};
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    // Only the first equals sign separates, so a value such as "command:lp -o a=b" keeps its own.
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string::npos) throw SettingsError(where + "expected key = value");
    const std::string key = Trim(trimmed.substr(0, eq));
    std::string value = Trim(trimmed.substr(eq + 1));
    // Quotes come off after trimming, which is how blanks inside them survive. A single quote
    // character is too short to be a pair and stays as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    const auto setter = Setters().find(key);
    if (setter == Setters().end()) throw SettingsError(where + "unknown setting \"" + key + "\"");
    try {
      setter->second(s, value, base_dir);
    } catch (const SettingsError& e) {
      throw SettingsError(where + e.what());
    }
  }
  // These checks look at the final values after the last line, so their messages carry no line
  // number. The lambda takes unsigned char because isalnum is undefined for negative values.
  if (s.home_program.empty() || s.home_program.size() > 8 || !std::all_of(s.home_program.begin(), s.home_program.end(),
                                                                         [](unsigned char c) { return std::isalnum(c); }))
    throw SettingsError("home_program: \"" + s.home_program + "\" is not 1 to 8 letters and digits");
  if (s.start_mode.empty()) throw SettingsError("start_mode: must not be empty");
  // The length test comes first and protects the fixed indexes after it. Both separators must be
  // the same, so "03-31/91" is refused.
  if (!s.period_date.empty() &&
      !(s.period_date.size() == 8 && IsDigits(s.period_date.substr(0, 2)) && IsDigits(s.period_date.substr(3, 2)) &&
        IsDigits(s.period_date.substr(6, 2)) && (s.period_date[2] == '-' || s.period_date[2] == '/') &&
        s.period_date[5] == s.period_date[2]))
    throw SettingsError("period_date: \"" + s.period_date + "\" is not MM-DD-YY");
  return s;
}

SuiteSettings LoadSettings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError("cannot read " + path);
  std::ostringstream text;
  // An empty file yields empty text, which parses to the defaults.
  text << in.rdbuf();
  // Relative paths in the file are taken from the file's own directory, not the current one.
  // Making it absolute now also keeps config_path valid after the menu changes directory.
  const std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
  try {
    SuiteSettings s = ParseSettings(text.str(), absolute.parent_path().string());
    s.config_path = absolute.string();
    return s;
  } catch (const SettingsError& e) {
    throw SettingsError(path + ": " + e.what());
  }
}

// StartMode, NextProgram and SortDataFile are left empty here; the menu fills them from its
// StartPlan.
frame::ChainArea BuildChainArea(const SuiteSettings& s, std::string_view today_mm_dd_yy) {
  frame::ChainArea c;
  c.DataPath = s.data_directory;
  // File names can then be appended directly. A path that already ends in a slash is left alone,
  // and an empty one stays empty rather than becoming the root directory.
  if (!c.DataPath.empty() && c.DataPath.back() != '/') c.DataPath += '/';
  c.ModuleFlags = s.module_flags;
  c.DisplayWords = s.display_words;
  // A configured date wins; otherwise the caller's date is passed on unchecked, even when it is
  // empty.
  c.PeriodDate = s.period_date.empty() ? std::string(today_mm_dd_yy) : s.period_date;
  c.SuiteConfig = s.suite_config;
  c.HomeProgram = s.home_program;
  c.PrinterMessage = s.printer_message;
  c.CallerTitle = s.caller_title;
  return c;
}

}  // namespace tools
