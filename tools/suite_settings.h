// The suite configuration file of the menu stand-in: plain "key = value"
// lines, "#" starting a comment line, values optionally in double quotes
// (to keep leading or trailing blanks). From it the stand-in builds the
// ChainArea that a menu of the suite hands to the first program.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "frame/chain_area.h"

namespace tools {

// A line the file cannot hold: its number and what is wrong.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SuiteSettings {
  std::string config_path;        // the file read (absolute)
  std::string data_directory;     // host directory of the data files
  std::string suite_directory;    // the programs' current directory
  std::string program_directory;  // where the executables are ("" = beside suitemenu)
  std::string home_program = "XQMMENU";
  std::string start_mode = "1";
  std::string lpt1;               // the printer sink: "file:PATH" or "command:WORDS"
  std::string station_id;         // "" = derived from the host and the terminal
  // The host print queues of network printers 0 to 4 ("" = none): a
  // report printed on network printer N goes to queue N through lp.
  std::array<std::string, 5> network_queues;
  std::string printer_message = "Check the printer, then press a key to retry.";
  std::string period_date;        // MM-DD-YY; "" = today
  std::string caller_title;
  std::array<std::int16_t, 7> module_flags{};  // PB, PR, GL, AR, MB, AP, TH
  std::array<std::int16_t, 4> display_words{};
  std::string suite_config;       // the SuiteConfig text, every listed position set
};

// The SuiteConfig text with every position the programs read set to its
// default and every other position blank.
std::string DefaultSuiteConfig();

// Reads settings from text; relative paths are taken against base_dir.
SuiteSettings ParseSettings(std::string_view text, const std::string& base_dir);
// Reads the file; throws SettingsError when it cannot be read or parsed.
SuiteSettings LoadSettings(const std::string& path);

// The ChainArea a menu hands over: DataPath, ModuleFlags, DisplayWords,
// PeriodDate, SuiteConfig, HomeProgram, PrinterMessage, CallerTitle set;
// everything else empty.
frame::ChainArea BuildChainArea(const SuiteSettings& settings, std::string_view today_mm_dd_yy);

}  // namespace tools
