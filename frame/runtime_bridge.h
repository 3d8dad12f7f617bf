// The frame's few calls into the platform's run-time services, gathered so
// that start-up, the traps and the switch read as the text of the frame.
#pragma once

#include <memory>
#include <string>

#include "frame/chain_area.h"

namespace frame {
struct Frame;
}  // namespace frame

namespace platform {
class DataManager;
}  // namespace platform

namespace frame::runtime {

// The ChainArea handed over by the program that started this one (empty when
// there is none, so that start-up refuses the run).
ChainArea ReadChain();

// The DataManager over the host directory of DataPath.
std::unique_ptr<platform::DataManager> OpenDataManager(const std::string& data_path);

// The fatal-error report of error `number` with the last DataManager call's
// status, second status, op and file name and the CompanyCode; keeps the
// report up until the operator presses a key.
void ErrorReport(Frame& f, int number);

// The key wait of the second trap, saying what failed; the key text.
std::string ErrorKey(Frame& f, const std::string& what_failed);

// Replace this process with the suite program `name`, handing it `chain`.
// Everything that can be checked (the name, the program's presence) is
// checked before the terminal is handed over; a failure is a ProgramError,
// with the console taken back for the trap's report.
void SwitchTo(Frame& f, const std::string& name);

}  // namespace frame::runtime
