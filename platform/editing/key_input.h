// The console as the editing services read keys from it, with room for one
// key taken ahead: a search polls the keyboard for Esc, and a key it finds
// that is not Esc must still reach whoever reads keys next.
#pragma once

#include <optional>
#include <string>

#include "platform/console/console.h"

namespace platform::editing {

struct KeyInput {
  explicit KeyInput(Console& c) : console(c) {}
  Console& console;
  std::string typed_ahead;

  // The kept key, else the console's next key (presenting the screen first).
  std::string Wait() {
    if (!typed_ahead.empty()) {
      std::string k;
      k.swap(typed_ahead);
      console.Present();
      return k;
    }
    return console.WaitKey();
  }
  // Drops the kept key and the keys typed ahead in the console, so that a
  // message shown now waits for a key typed after it. (A search never keeps
  // an Esc: it stops on it.)
  void DiscardTypedAhead() {
    typed_ahead.clear();
    console.FlushKeys();
  }
  // The kept key, else a waiting key, else nothing. Never waits.
  std::optional<std::string> Poll() {
    if (!typed_ahead.empty()) {
      std::string k;
      k.swap(typed_ahead);
      return k;
    }
    return console.PollKey();
  }
};

}  // namespace platform::editing
