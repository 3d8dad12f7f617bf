// The line editor of one field: the operator types over a fixed-width text
// at a screen position and ends the edit with a move, F9, F10, Esc or one of
// the special keys.
//
// Keys (our choice, the same in every program):
//   printable      typed at the cursor (overwrite; Ins toggles insert); as the
//                  first key of an edit it replaces the whole value. Number
//                  and date types take only digits, sign, point and blank.
//   Left, Right    move within the field; Home to the first character, and
//                  Home there leaves with exit key 2 (the first field);
//                  End after the last non-blank character
//   Backspace, Del delete before / at the cursor
//   Enter, Down    done, exit key 0 (the next field)
//   Up, Shift-Tab  done, exit key 1 (the previous field)
//   Tab            done, exit key 6 (the rest of the row)
//   F9 / PgDn / PgUp  done, exit key 3 / 4 / 5
//   F10            exit code 2 (duplicate); Esc exit code 1
//   a key whose extended code is in the exit-key list: exit code 100, the
//                  code in exit key
//   "?" at the first character: exit code 100, exit key kHelpExitKey (help);
//                  elsewhere it is typed as it stands
// With the prompt flag (a question outside the field tables) no special key
// is reported: the exit-key list and "?" are ignored.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/console.h"
#include "platform/editing/key_input.h"

namespace platform::editing {

inline constexpr int kExitDone = 0;
inline constexpr int kExitEsc = 1;
inline constexpr int kExitDuplicate = 2;
inline constexpr int kExitSpecialKey = 100;
// Exit key of "?": outside the range of extended scan codes.
inline constexpr int kHelpExitKey = 1000;

struct LineInputRequest {
  std::string exit_keys;  // one byte per key: its extended scan code (0 bytes ignored)
  int type = 1;
  int length = 1;
  int row = 1;
  int column = 1;
  bool upper_case = false;
  bool hidden = false;
  bool prompt = false;
  std::uint8_t attr = 0x70;
};

struct LineInputResult {
  int exit_code = kExitDone;
  int exit_key = 0;
  int edited_length = 0;  // the text up to its last non-blank character
};

// Edits `edit_text` (blank-padded to the length first). `kept_word` keeps the
// insert mode between calls.
LineInputResult LineInputService(KeyInput& input, const LineInputRequest& request, std::string& edit_text,
                                 int& kept_word);

}  // namespace platform::editing
