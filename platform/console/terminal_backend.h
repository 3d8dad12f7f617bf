// The real terminal, through ncursesw: CP437 shown as Unicode, PC colours,
// PC keys decoded into the suite's key texts. The terminal is put back as it
// was at Shutdown, at exit, and on a fatal signal.
#pragma once

#include <memory>

#include "platform/console/console.h"

namespace platform {

// Takes over the terminal on stdin/stdout. When there is no usable terminal
// the process ends with a message on stderr and exit status 2.
std::unique_ptr<ConsoleBackend> MakeTerminalBackend();

}  // namespace platform
