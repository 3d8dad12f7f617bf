#include "frame/program_startup.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>

#include "frame/console_helpers.h"
#include "frame/runtime_bridge.h"
#include "frame/suite_config.h"
#include "platform/console/keys.h"
#include "platform/datamanager/network_share.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"
#include "platform/station/station_id.h"
#include "platform/text/text.h"

namespace frame {

void ApplySuiteConfig(Frame& f) {
  namespace sc = suite_config;
  const std::string& c = f.chain.SuiteConfig;
  f.NetworkFlag = sc::NetworkFlag(c);
  f.CompanyCode = sc::CompanyCode(c);
  f.frame_colour = sc::FramePair(c);
  f.border_colour = sc::BorderColour(c);
  const ColourPair pairs[] = {sc::ListPair(c), sc::NormalPair(c), sc::FieldPair(c)};
  for (int i = 0; i < 3; ++i) {
    f.chain.WindowColours[2 * i] = static_cast<std::int16_t>(pairs[i].fg);
    f.chain.WindowColours[2 * i + 1] = static_cast<std::int16_t>(pairs[i].bg);
  }
  f.prompt_colour = sc::PromptPair(c);
  f.message_colour = sc::MessagePair(c);
  f.date_order = sc::DateOrder(c);
}

namespace {

// The error number of whatever reached the trap.
int ErrorNumberOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const platform::ProgramError& error) {
    return error.number();
  } catch (...) {
    return kErrorInternal;
  }
}

// The same, in words for the operator: "Program error 53: ...".
std::string ErrorTextOf(std::exception_ptr e) {
  const std::string internal = "Program error " + std::to_string(kErrorInternal);
  try {
    std::rethrow_exception(e);
  } catch (const platform::ProgramError& error) {
    std::string text = error.what();  // "program error N: what failed"
    if (!text.empty()) text[0] = platform::text::UpperAscii(text[0]);
    return text + ".";
  } catch (const std::exception& error) {
    return internal + ": " + error.what() + ".";
  } catch (...) {
    return internal + ".";
  }
}

// ErrorTrap: pre-check, the report, then SecondErrorTrap is in force. An
// error inside these steps cannot be reported again; it is dropped.
void ErrorTrap(Frame& f, const ProgramHooks& hooks, int number) {
  f.error_number = number;
  if (hooks.error_precheck) platform::Quietly([&] { hooks.error_precheck(f); });
  platform::Quietly([&] { ReportFatalError(f, number); });
  f.second_trap = true;
}

// SecondErrorTrap: true when the operator chose to end at once (Esc).
// The key wait says what failed, since no report comes before it.
bool SecondErrorTrap(Frame& f, int number, const std::string& what_failed) {
  f.error_number = number;
  ClearBottomLines(f);
  f.key = runtime::ErrorKey(f, what_failed);
  return f.key == platform::keys::kEsc;
}

// Start-up failed (not started through the suite, or the ChainArea could not
// be read): report what is known, then end without switching to anything,
// since nothing from the ChainArea can be trusted to name the next program.
int RefuseStart(Frame& f, const ProgramHooks& hooks, int number) {
  ErrorTrap(f, hooks, number);
  ResetDataManager(f);
  f.console->Shutdown();
  return kExitAfterError;
}

}  // namespace

std::string SystemDateText(Frame& f) {
  const std::time_t t = std::chrono::system_clock::to_time_t(f.console->Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &tm);
  return text;
}

void SetToday(Frame& f) {
  const std::string date = SystemDateText(f);
  f.today_month = date.substr(0, 2);
  f.today_day = date.substr(3, 2);
  f.today_year = date.substr(8, 2);
}

void ProgramStartup(Frame& f) {
  f.started = false;
  f.error_number = 0;
  f.second_trap = false;
  f.console->ShowCursor(false);
  if (f.chain.StartMode.empty()) {
    throw platform::ProgramError(kErrorNotStartedBySuite, "not started through the suite");
  }
  ApplySuiteConfig(f);
  f.blank_line = std::string(79, ' ');
  f.line_editor_flag = FALSE;
  SetToday(f);
  for (int n = 1; n <= 10; ++n) f.function_keys[n - 1] = platform::keys::F(n);
  f.WorkArray.assign(kWorkArraySize, 0);
  f.field_status_line = kFieldStatusLine;
  if (!f.dm) {
    f.owned_dm = runtime::OpenDataManager(f.chain.DataPath);
    f.dm = f.owned_dm.get();
  }
  f.started = true;
}

void ReportFatalError(Frame& f, int number) {
  if (f.WorkArray.size() < static_cast<std::size_t>(kWorkArraySize)) f.WorkArray.assign(kWorkArraySize, 0);
  runtime::ErrorReport(f, number);
}

void ResetDataManager(Frame& f) {
  if (!f.dm) return;
  platform::DataManagerCall call;
  call.op = platform::kOpReset;
  call.network_flag = f.NetworkFlag;
  platform::Quietly([&] { f.dm->Call(call); });
}

void ShowRefusedSetting(const std::string& prefix, const std::string& problem) {
  const char* term = std::getenv("TERM");
  if (::isatty(2) && term && std::string(term) != "dumb") std::cerr << "\033[H\033[J";  // home, clear
  std::cerr << prefix << problem << "\n";
}

int RunProgram(Frame& f, const ProgramHooks& hooks) {
  // The ChainArea is read before the console is taken; an unusable one is
  // reported by the start-up proper, on the console.
  std::exception_ptr unusable_chain;
  try {
    f.chain = runtime::ReadChain();
  } catch (...) {
    unusable_chain = std::current_exception();
  }
  // A setting that names the station badly, or a data directory on a share
  // that would lose writes, is refused before the console is taken, as a
  // bad console setting is.
  const std::string share =
      unusable_chain || f.chain.DataPath.empty() ? "" : platform::datamanager::UnsafeShareReason(f.chain.DataPath);
  for (const std::string& problem : {platform::StationSettingProblem(), share}) {
    if (problem.empty()) continue;
    ShowRefusedSetting("", problem);
    return kExitUnusableSetting;
  }
  if (!f.console) {
    f.owned_console = platform::Console::FromEnvironment();
    f.console = f.owned_console.get();
  }
  try {
    if (unusable_chain) std::rethrow_exception(unusable_chain);
    ProgramStartup(f);
  } catch (...) {
    return RefuseStart(f, hooks, ErrorNumberOf(std::current_exception()));
  }

  int status = kExitNormal;
  try {
    if (hooks.main_routine) hooks.main_routine(f);
  } catch (...) {
    status = kExitAfterError;
    ErrorTrap(f, hooks, ErrorNumberOf(std::current_exception()));
  }

  // The end step: close the files and switch. An error here is reported
  // once by ErrorTrap; after that the operator repeats the end or stops.
  for (;;) {
    try {
      if (hooks.end_step) hooks.end_step(f);
      break;
    } catch (...) {
      status = kExitAfterError;
      const int number = ErrorNumberOf(std::current_exception());
      if (!f.second_trap) {
        ErrorTrap(f, hooks, number);
        continue;
      }
      if (SecondErrorTrap(f, number, ErrorTextOf(std::current_exception()))) {
        ResetDataManager(f);  // stopping at once must leave no lock behind
        break;
      }
    }
  }
  f.console->Shutdown();
  return status;
}

}  // namespace frame
