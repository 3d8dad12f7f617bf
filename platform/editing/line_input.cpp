/*
 * Runs the edit of one field: draw the text, wait for a key, apply it, and repeat until a key ends
 * the edit. Two-byte keys with a leading 0 carry extended codes and are handled first; the others
 * are controls or characters. The caller's text is changed in place, even when Esc ends the edit,
 * so a caller that wants the old value back must keep it.
 */
#include "platform/editing/line_input.h"

#include <algorithm>

#include "platform/console/keys.h"
#include "platform/text/text.h"

namespace platform::editing {
namespace {

bool TakesChar(int type, unsigned char c) {
  if (type >= 2 && type <= 5) return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ' ';
  return c >= 32 && c != 127;
}

int LastNonBlank(const std::string& s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && s[static_cast<size_t>(n) - 1] == ' ') --n;
  return n;
}

void Draw(Console& console, const LineInputRequest& r, const std::string& text, int cursor) {
  console.Write(r.row, r.column, r.hidden ? std::string(text.size(), ' ') : text, r.attr);
  console.SetCursor(r.row, r.column + cursor);
  console.ShowCursor(true);
}

}  // namespace

LineInputResult LineInputService(KeyInput& input, const LineInputRequest& r, std::string& text,
                                 int& kept_word) {
  Console& console = input.console;
  const int length = std::max(r.length, 1);
  // From here on the text has exactly `length` characters and the cursor lies in 0 to length - 1.
  // Each change below restores both, and the indexing rests on them.
  text.resize(static_cast<size_t>(length), ' ');
  int cursor = 0;
  bool first_key = true;
  LineInputResult out;
  auto finish = [&](int code, int key) {
    out.exit_code = code;
    out.exit_key = key;
    out.edited_length = LastNonBlank(text);
    console.ShowCursor(false);
    return out;
  };
  for (;;) {
    Draw(console, r, text, cursor);
    const std::string key = input.Wait();
    if (key.empty()) continue;
    const bool was_first = first_key;
    first_key = false;
    if (key.size() == 2 && key[0] == '\0') {
      const auto code = static_cast<unsigned char>(key[1]);
      // The caller's exit keys are tried before the editing keys, so a listed code wins over its
      // usual meaning here.
      if (!r.prompt && code != 0 && r.exit_keys.find(static_cast<char>(code)) != std::string::npos)
        return finish(kExitSpecialKey, code);
      switch (code) {
        case keys::kCodeLeft: cursor = std::max(cursor - 1, 0); break;
        case keys::kCodeRight: cursor = std::min(cursor + 1, length - 1); break;
        case keys::kCodeHome:
          if (cursor == 0) return finish(kExitDone, 2);
          cursor = 0;
          break;
        // In a full field the place after the last non-blank lies outside the text, so the cursor
        // stops on the last character.
        case keys::kCodeEnd: cursor = std::min(LastNonBlank(text), length - 1); break;
        case keys::kCodeIns: kept_word = kept_word ? 0 : 1; break;
        case keys::kCodeDel:
          text.erase(static_cast<size_t>(cursor), 1);
          text.push_back(' ');
          break;
        case keys::kCodeDown: return finish(kExitDone, 0);
        case keys::kCodeUp:
        case keys::kCodeShiftTab: return finish(kExitDone, 1);
        case keys::kCodePgDn: return finish(kExitDone, 4);
        case keys::kCodePgUp: return finish(kExitDone, 5);
        default:
          if (code == keys::kCodeF1 + 8) return finish(kExitDone, 3);        // F9
          if (code == keys::kCodeF1 + 9) return finish(kExitDuplicate, 0);  // F10
          console.Beep();
      }
      continue;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    if (key == keys::kEnter) return finish(kExitDone, 0);
    if (key == keys::kEsc) return finish(kExitEsc, 0);
    if (key == keys::kTab) return finish(kExitDone, 6);
    if (key == keys::kBackspace) {
      if (cursor > 0) {
        --cursor;
        text.erase(static_cast<size_t>(cursor), 1);
        text.push_back(' ');
      }
      continue;
    }
    // Must come before the character test and the clearing below: asking for help leaves the value
    // as it was.
    if (c == '?' && cursor == 0 && !r.prompt) return finish(kExitSpecialKey, kHelpExitKey);
    // A refused character leaves the value alone, but it has already used up the first-key
    // replacement.
    if (!TakesChar(r.type, c)) {
      console.Beep();
      continue;
    }
    // A character typed before any other key replaces the whole value; a
    // value is corrected by moving into it first.
    if (was_first) text.assign(static_cast<size_t>(length), ' ');
    const char typed = r.upper_case ? platform::text::UpperAscii(static_cast<char>(c)) : static_cast<char>(c);
    if (kept_word) {
      // The last character falls off the end: X inserted at position 1 of ABCD gives AXBCD, cut to
      // AXBC.
      text.insert(static_cast<size_t>(cursor), 1, typed);
      text.resize(static_cast<size_t>(length));
    } else {
      text[static_cast<size_t>(cursor)] = typed;
    }
    cursor = std::min(cursor + 1, length - 1);
  }
}

}  // namespace platform::editing
