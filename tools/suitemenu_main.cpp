// suitemenu: the stand-in for the suite's menus. It builds the ChainArea from
// the suite configuration file, lists the eighteen programs and starts the
// chosen one as a menu would. The switch starts it again for any of the menu
// names (PBMMENU, MBMMENU, ARMMENU, XQMMENU).
//
//   suitemenu [CONFIG]      CONFIG, else $SUITE_CONFIG
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "frame/console_helpers.h"
#include "frame/program_startup.h"
#include "platform/capture/print_capture.h"
#include "platform/console/keys.h"
#include "platform/datamanager/network_share.h"
#include "platform/program_error.h"
#include "platform/program_switch.h"
#include "platform/station/station_id.h"
#include "tools/program_list.h"
#include "tools/suite_settings.h"

namespace {

// The 19 entries fill rows 5 to 23, which leaves row 24 for the note and row 25 for the help line.
// A longer list would run into them.
constexpr int kFirstListRow = 5;
constexpr int kNameColumn = 20;
constexpr int kDescriptionColumn = 31;
constexpr const char* kMenuTitle = "Job Costing Master Files";
constexpr const char* kMenuHelp = "Up/Down or first letter: choose   Enter: start   Esc: end";

// What the menu keeps between key presses. RunMenu moves the selection, StartProgram leaves its
// reason in the note, and the next DrawMenu shows both.
struct MenuState {
  frame::Frame frame;
  tools::SuiteSettings settings;
  int selected = 0;
  std::string note;  // line 24: why the last choice did not start
};

// Reads the link to the running executable. When the link cannot be read the path is empty, and so
// is the result.
std::string OwnDirectory() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// The environment the started programs inherit.
void ExportSettings(const tools::SuiteSettings& s) {
  // A menu started again by the switch may get no argument, and main then falls back to this
  // variable. The path is absolute, so it still holds after StartProgram has changed the current
  // directory.
  setenv("SUITE_CONFIG", s.config_path.c_str(), 1);
  // The configured directory comes first, then a value already in the environment, and last the
  // directory of this executable.
  if (!s.program_directory.empty()) {
    setenv(platform::kProgramsEnv, s.program_directory.c_str(), 1);
  } else if (!std::getenv(platform::kProgramsEnv)) {
    setenv(platform::kProgramsEnv, OwnDirectory().c_str(), 1);
  }
  if (!s.lpt1.empty()) setenv("SUITE_LPT1", s.lpt1.c_str(), 1);
  if (!s.station_id.empty()) setenv(platform::kStationEnv, s.station_id.c_str(), 1);
  // The configuration decides which network printers have a print queue.
  for (std::size_t n = 0; n < s.network_queues.size(); ++n) {
    const std::string name = platform::capture::kQueueEnvPrefix + std::to_string(n);
    // A printer without a queue has its variable removed, so a value inherited from the calling
    // shell cannot bring one back.
    if (s.network_queues[n].empty()) unsetenv(name.c_str());
    else setenv(name.c_str(), s.network_queues[n].c_str(), 1);
  }
}

void DrawMenu(MenuState& m) {
  frame::Frame& f = m.frame;
  f.chain.ScreenTitle = kMenuTitle;
  frame::ScreenHeader(f);
  const auto& programs = tools::SuitePrograms();
  for (int i = 0; i < static_cast<int>(programs.size()); ++i) {
    const frame::ColourPair pair = i == m.selected ? frame::ListPair(f) : frame::NormalPair(f);
    std::string line = " " + programs[i].name;
    // The leading blank and the name share 11 columns, so a name may have up to 10 characters
    // before it is cut. Padding the whole line to 42 gives each row the same width, and the
    // selected row's colour covers columns 19 to 60.
    line.resize(kDescriptionColumn - kNameColumn, ' ');
    line += programs[i].description + " ";
    line.resize(42, ' ');
    f.console->Write(kFirstListRow + i, kNameColumn - 1, line, pair.attr());
  }
  frame::ClearBottomLines(f);
  if (!m.note.empty()) f.console->Write(24, 1, m.note, f.message_colour.attr());
  f.console->Write(25, 1, kMenuHelp, f.prompt_colour.attr());
  f.console->SetCursor(kFirstListRow + m.selected, kNameColumn);
}

// Starts the chosen program; returns only when it could not be started.
void StartProgram(MenuState& m) {
  const tools::SuiteProgram& program = tools::SuitePrograms()[m.selected];
  const tools::StartPlan plan = tools::PlanStart(program, m.settings);
  // The refusal, the missing program and the directory are checked while the menu still holds the
  // console, so each failure needs just a note and a return.
  if (const std::string refusal = tools::StartRefusal(program, m.settings); !refusal.empty()) {
    m.note = refusal;
    return;
  }
  if (!platform::FindProgram(plan.switch_to)) {
    m.note = platform::MissingProgramNote(plan.switch_to);
    return;
  }
  // The started program inherits the current directory, so it has to be changed before the switch.
  if (!m.settings.suite_directory.empty() && chdir(m.settings.suite_directory.c_str()) != 0) {
    m.note = "The suite directory " + m.settings.suite_directory + " cannot be entered.";
    return;
  }
  // Today's date, as MM-DD-YY from the parts SetToday filled in, becomes the PeriodDate when the
  // configuration gives none.
  frame::ChainArea chain = tools::BuildChainArea(
      m.settings, m.frame.today_month + "-" + m.frame.today_day + "-" + m.frame.today_year);
  // BuildChainArea leaves these three fields empty because they depend on the chosen program. They
  // must be set before Serialize, which produces the bytes handed to the switch.
  chain.StartMode = plan.start_mode;
  chain.NextProgram = plan.next_program;
  chain.SortDataFile = plan.sort_data_file;
  const std::string bytes = chain.Serialize();
  // The menu stays on the screen until the program draws its own.
  m.frame.console->HandOver();
  try {
    platform::SwitchToProgram(plan.switch_to, bytes);
  } catch (const platform::ProgramError& e) {
    // The console was given up before the switch, so it has to be taken back before RunMenu can
    // draw the note.
    m.frame.console->TakeBack();
    m.note = e.what();
  }
}

// Draws, waits for one key and acts on it until Esc. A successful start does not come back here; a
// failed one returns with a note, and the loop goes on.
void RunMenu(MenuState& m) {
  frame::Frame& f = m.frame;
  const int count = static_cast<int>(tools::SuitePrograms().size());
  for (;;) {
    DrawMenu(m);
    frame::WaitAnyKey(f);
    const std::string& key = f.key;
    if (key == platform::keys::kEsc) return;
    // Clearing before the key is handled lets a note last for one key press, while one set by
    // StartProgram below survives to the next drawing.
    m.note.clear();
    // Adding count - 1 steps back without going negative: from entry 0 of 19, (0 + 18) % 19 gives
    // 18, the last one.
    if (key == platform::keys::kUp) m.selected = (m.selected + count - 1) % count;
    else if (key == platform::keys::kDown) m.selected = (m.selected + 1) % count;
    else if (key == platform::keys::kHome || key == platform::keys::kPgUp) m.selected = 0;
    else if (key == platform::keys::kEnd || key == platform::keys::kPgDn) m.selected = count - 1;
    else if (key == platform::keys::kEnter) StartProgram(m);
    else if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
      // The search begins at the current selection, so pressing the same letter again moves on to
      // the next match.
      const int i = tools::NextWithLetter(m.selected, key[0]);
      if (i >= 0) m.selected = i;
      else f.console->Beep();
    } else {
      f.console->Beep();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "";
  if (path.empty()) {
    if (const char* env = std::getenv("SUITE_CONFIG")) path = env;
  }
  if (path.empty()) {
    std::cerr << "usage: suitemenu CONFIG   (or set SUITE_CONFIG to the suite configuration file)\n";
    return 2;
  }
  MenuState m;
  try {
    m.settings = tools::LoadSettings(path);
  } catch (const tools::SettingsError& e) {
    std::cerr << "suitemenu: " << e.what() << "\n";
    return 2;
  }
  ExportSettings(m.settings);
  // The station_id setting was checked with the file; a SUITE_STATION that
  // this run inherits instead is checked here, before any program sees it.
  // A data directory on a share that would lose writes is refused before
  // any program works on it.
  const std::string share = m.settings.data_directory.empty()
                                ? ""
                                : platform::datamanager::UnsafeShareReason(m.settings.data_directory);
  for (const std::string& problem : {platform::StationSettingProblem(), share}) {
    if (problem.empty()) continue;
    frame::ShowRefusedSetting("suitemenu: ", problem);
    return 2;
  }
  // The first menu of a run keeps the chain file until the run is over.
  try {
    platform::OwnChainFile();
  } catch (const platform::ProgramError& e) {
    std::cerr << "suitemenu: " << e.what() << "\n";
    return 1;
  }

  frame::Frame& f = m.frame;
  f.owned_console = platform::Console::FromEnvironment();
  f.console = f.owned_console.get();
  f.chain = tools::BuildChainArea(m.settings, "");
  frame::ApplySuiteConfig(f);
  frame::SetToday(f);
  f.console->ShowCursor(false);
  if (std::error_code ec; !m.settings.data_directory.empty() &&
                          !std::filesystem::is_directory(m.settings.data_directory, ec)) {
    m.note = "The data directory " + m.settings.data_directory + " does not exist.";
  }
  try {
    RunMenu(m);
  } catch (const std::exception& e) {
    f.console->Shutdown();
    std::cerr << "suitemenu: " << e.what() << "\n";
    return 1;
  }
  f.console->Shutdown();
  return 0;
}
