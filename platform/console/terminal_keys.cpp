/*
 * Maps three kinds of terminal input to key texts: ncurses key codes, single characters, and the
 * characters that follow an ESC. For the last, the caller asks EscapeSequenceComplete before
 * reading each further character, then hands what it collected to KeyTextForEscapeSequence. No
 * input is remembered between calls, and an empty result means the input makes no key.
 */
#include "platform/console/terminal_keys.h"

#include <ncurses.h>

#include <array>
#include <utility>

#include "platform/console/cp437.h"
#include "platform/console/keys.h"

namespace platform {

std::optional<std::string> KeyTextForCursesKey(int key_code) {
  for (int n = 1; n <= 10; ++n) {
    if (key_code == KEY_F(n)) return keys::F(n);
  }
  switch (key_code) {
    case KEY_UP: return keys::kUp;
    case KEY_DOWN: return keys::kDown;
    case KEY_LEFT: return keys::kLeft;
    case KEY_RIGHT: return keys::kRight;
    case KEY_HOME: case KEY_A1: case KEY_FIND: return keys::kHome;
    case KEY_END: case KEY_C1: case KEY_SELECT: return keys::kEnd;
    case KEY_PPAGE: case KEY_A3: return keys::kPgUp;
    case KEY_NPAGE: case KEY_C3: return keys::kPgDn;
    case KEY_IC: return keys::kIns;
    case KEY_DC: return keys::kDel;
    case KEY_BTAB: return keys::kShiftTab;
    case KEY_BACKSPACE: return keys::kBackspace;
    case KEY_ENTER: return keys::kEnter;
    default: return std::nullopt;
  }
}

// Named keys are matched first, then ASCII passes unchanged, and the rest goes through CP437:
// U+00E9 becomes the single byte 0x82, not UTF-8.
std::optional<std::string> KeyTextForCharacter(char32_t ch) {
  switch (ch) {
    case U'\r': case U'\n': return keys::kEnter;
    case 8: case 127: return keys::kBackspace;
    case U'\t': return keys::kTab;
    case 27: return keys::kEsc;
    // Alt-X from a terminal that sets the eighth bit for Meta; CP437 has no
    // such character, so nothing typed is lost by this reading.
    case 0xF8: case 0xD8: return keys::kAltX;
    default: break;
  }
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  if (auto byte = Cp437FromCodePoint(ch)) return std::string(1, static_cast<char>(*byte));
  return std::nullopt;
}

bool EscapeSequenceComplete(std::string_view s) {
  if (s.empty()) return false;
  // "O" alone still waits for its one character, so "OP" ends at two.
  if (s[0] == 'O') return s.size() >= 2;
  if (s[0] != '[') return true;
  // Must come before the final byte test: the second "[" is 0x5B, inside that range, and would end
  // the sequence early, leaving the letter to be read as typed text.
  if (s.size() >= 2 && s[1] == '[') return s.size() >= 3;  // Linux console F1-F5: ESC [ [ A..E
  // The opening "[" would itself pass as a final byte.
  if (s.size() < 2) return false;
  const unsigned char last = static_cast<unsigned char>(s.back());
  // Digits and ";" lie below 0x40, so "[1;5" goes on until "A" (0x41) ends it.
  return last >= 0x40 && last <= 0x7E;
}

std::optional<std::string> KeyTextForEscapeSequence(std::string_view s) {
  // The size must match the entries: with more the array does not compile, with fewer it is padded
  // with empty pairs.
  static const std::array<std::pair<std::string_view, std::string>, 43> kSequences = {{
      {"[A", keys::kUp},    {"[B", keys::kDown},   {"[C", keys::kRight}, {"[D", keys::kLeft},
      {"OA", keys::kUp},    {"OB", keys::kDown},   {"OC", keys::kRight}, {"OD", keys::kLeft},
      {"[H", keys::kHome},  {"OH", keys::kHome},   {"[1~", keys::kHome}, {"[7~", keys::kHome},
      {"[F", keys::kEnd},   {"OF", keys::kEnd},    {"[4~", keys::kEnd},  {"[8~", keys::kEnd},
      {"[5~", keys::kPgUp}, {"[6~", keys::kPgDn},  {"[2~", keys::kIns},  {"[3~", keys::kDel},
      {"[Z", keys::kShiftTab}, {"OM", keys::kEnter},
      {"OP", keys::F(1)},   {"OQ", keys::F(2)},    {"OR", keys::F(3)},   {"OS", keys::F(4)},
      {"[11~", keys::F(1)}, {"[12~", keys::F(2)},  {"[13~", keys::F(3)}, {"[14~", keys::F(4)},
      {"[15~", keys::F(5)}, {"[17~", keys::F(6)},  {"[18~", keys::F(7)}, {"[19~", keys::F(8)},
      {"[20~", keys::F(9)}, {"[21~", keys::F(10)},
      {"[[A", keys::F(1)},  {"[[B", keys::F(2)},   {"[[C", keys::F(3)},  {"[[D", keys::F(4)},
      {"[[E", keys::F(5)},  {"x", keys::kAltX},    {"X", keys::kAltX},
  }};
  if (s.empty()) return keys::kEsc;
  // Only an exact match counts, so "[1;5A" is not taken for "[A".
  for (const auto& [seq, key] : kSequences) {
    if (s == seq) return key;
  }
  return std::nullopt;
}

}  // namespace platform
