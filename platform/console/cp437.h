// Code page 437, the PC's character set, and its Unicode equivalents. Only
// the console's outward edges (terminal, screen dumps, typed characters)
// convert; everything inside the suite stays in CP437 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character the PC shows for a CP437 byte (the graphic glyphs
// for 0x01-0x1F and 0x7F; 0x00 is U+0000).
char32_t Cp437CodePoint(std::uint8_t byte);

// The CP437 byte for a Unicode character, or nothing when the PC has none.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);

// CP437 bytes as UTF-8 text as they appear on screen: NUL shown as a blank.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace platform
