/*
 * Trims, pads and changes the case of byte texts by length, so 0 bytes are kept as data. The text
 * forms of the case functions rest on the single-byte ones, where the letter ranges are decided.
 */
#include "platform/text/text.h"

#include <algorithm>

namespace platform::text {

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  // For an all-blank text b has met e, and the empty range gives "".
  return std::string(s.substr(b, e - b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string PadOrCut(std::string_view s, int width) {
  const std::size_t n = static_cast<std::size_t>(std::max(width, 0));
  std::string out(s.substr(0, n));
  // At most n bytes are left after the cut, so this only ever adds blanks.
  out.resize(n, ' ');
  return out;
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  UpperAsciiInPlace(out);
  return out;
}

void UpperAsciiInPlace(std::string& s) {
  for (char& c : s) c = UpperAscii(c);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

}  // namespace platform::text
