// The colour pair the programs set, in a header of its own: the SuiteConfig
// readers and the console helpers need only this, not the whole Frame.
#pragma once

#include <cstdint>

#include "platform/console/console.h"

namespace frame {

// A colour pair as the programs set it: foreground (+16 blink), background.
struct ColourPair {
  int fg = 7;
  int bg = 0;
  std::uint8_t attr() const { return platform::MakeAttr(fg, bg); }
};

}  // namespace frame
