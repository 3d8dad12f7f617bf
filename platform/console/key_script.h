// The headless key script: what a scripted run types, and when it looks at
// the screen or lets time pass.
//
// Plain characters are typed as they stand (a well-formed UTF-8 character
// types its CP437 byte, so "ü" types 0x81; other bytes are typed as they
// are); CR and LF are ignored (so a
// script may be split over lines); <Name> is a key (<F1>..<F10>, <Up>,
// <Down>, <Left>, <Right>, <Home>, <End>, <PgUp>, <PgDn>, <Ins>, <Del>,
// <Tab>, <S-Tab>, <Alt-X>, <Enter>, <Esc>, <BS>); <lt> types "<"; <xHH>
// types the byte HH; <Dump> appends the screen to the dump file; <Wait N>
// lets N milliseconds pass. Names are matched without regard to case.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptStep {
  // kAwait: no poll finds a key until the program idles, that is waits
  // for one (so keys meant for the next question are not taken by a
  // program that only looks for a key while it works).
  enum class Kind { kKey, kDump, kWait, kAwait };
  Kind kind = Kind::kKey;
  std::string key;  // kKey: the key text (see keys.h)
  int wait_ms = 0;  // kWait
  bool operator==(const ScriptStep&) const = default;
};

// A script that cannot be read as a whole: an unknown or unclosed <...>
// token, a bad byte or wait time, a character CP437 does not have. The
// message names the offset.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws KeyScriptError on a bad script: a run is refused before it starts
// rather than typing something the script's author did not mean.
std::vector<ScriptStep> ParseKeyScript(std::string_view text);

}  // namespace platform
