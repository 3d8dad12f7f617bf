// Small operations on the suite's fixed-width texts: blanks trimmed, a text
// padded with blanks or cut to a width, ASCII upper (and lower) case and
// letters and digits. Texts are bytes
// (code page 437): only the blank counts as blank, only a-z change case.
#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// Without the blanks at either end ("" when all blanks).
std::string Trim(std::string_view s);
// Without the blanks at the end.
std::string TrimRight(std::string_view s);

// Exactly `width` bytes: cut, or padded with blanks on the right (a width
// below 0 counts as 0).
std::string PadOrCut(std::string_view s, int width);

// a-z as A-Z; every other byte as it stands (no locale, so CP437 letters
// keep their case).
char UpperAscii(char c);
std::string UpperAscii(std::string_view s);
void UpperAsciiInPlace(std::string& s);
// A-Z, a-z or 0-9 (the characters of plain names: files, programs, queues).
inline bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
// A-Z as a-z, the same way (program names as executables, key names).
char LowerAscii(char c);
std::string LowerAscii(std::string_view s);

}  // namespace platform::text
