#include "frame/runtime_bridge.h"

#include <span>

#include "frame/frame.h"
#include "platform/files/dos_path.h"
#include "platform/program_error.h"
#include "platform/program_switch.h"
#include "platform/runtime/error_report.h"
#include "platform/scope_guard.h"
#include "platform/text/text.h"

namespace frame::runtime {

ChainArea ReadChain() {
  const std::optional<std::string> bytes = platform::ReadChainFile();
  if (!bytes) return ChainArea{};
  return ChainArea::Parse(*bytes);
}

std::unique_ptr<platform::DataManager> OpenDataManager(const std::string& data_path) {
  std::string dir = platform::HostPath(data_path);
  if (dir.empty()) dir = ".";
  return std::make_unique<platform::DataManager>(platform::DataManager::Options{.data_dir = dir});
}

void ErrorReport(Frame& f, int number) {
  f.key = platform::ErrorReportService(*f.console, f.data.status, f.data.status2, f.CompanyCode, f.data.op,
                                       f.data.file_name, std::span<std::uint16_t>(f.WorkArray),
                                       kFatalReportSlot, number);
}

std::string ErrorKey(Frame& f, const std::string& what_failed) {
  return platform::ErrorKeyService(*f.console, what_failed);
}

void SwitchTo(Frame& f, const std::string& name) {
  // A name padded with blanks from a fixed-width field names the same program.
  const std::string trimmed = platform::text::TrimRight(name);
  // Checked while the console still stands, so that the trap can show the
  // report of a switch to a program that is not there.
  if (!platform::FindProgram(trimmed)) {
    throw platform::ProgramError(platform::kErrorNoSuchProgram, platform::NoSuchProgramText(trimmed));
  }
  const std::string bytes = f.chain.Serialize();
  // The screen ("Loading next program.") stays up while the next one starts.
  f.console->HandOver();
  platform::ScopeGuard take_back([&] { f.console->TakeBack(); });  // the switch failed
  platform::SwitchToProgram(trimmed, bytes);
  take_back.Dismiss();
}

}  // namespace frame::runtime
