// Key texts as the programs see them: one character, or the character 0
// followed by the PC keyboard's extended code.
#pragma once

#include <cstdint>
#include <string>

namespace platform::keys {

// The result is two characters long, which sets it apart from a typed one. The NUL is built by
// count and character because a plain literal would end at it and give an empty string. Home is 0
// followed by 71.
inline std::string Extended(std::uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }

// Extended codes of the PC keyboard.
inline constexpr std::uint8_t kCodeShiftTab = 15;
inline constexpr std::uint8_t kCodeAltX = 45;
inline constexpr std::uint8_t kCodeF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kCodeHome = 71;
inline constexpr std::uint8_t kCodeUp = 72;
inline constexpr std::uint8_t kCodePgUp = 73;
inline constexpr std::uint8_t kCodeLeft = 75;
inline constexpr std::uint8_t kCodeRight = 77;
inline constexpr std::uint8_t kCodeEnd = 79;
inline constexpr std::uint8_t kCodeDown = 80;
inline constexpr std::uint8_t kCodePgDn = 81;
inline constexpr std::uint8_t kCodeIns = 82;
inline constexpr std::uint8_t kCodeDel = 83;

// F(1) gives code 59 and F(10) gives 68. The range is not checked here, so callers must keep to
// it, as NamedKey does.
inline std::string F(int n) { return Extended(static_cast<std::uint8_t>(kCodeF1 + n - 1)); }  // n = 1..10

// These four are one character long and equal the typed byte, so <x0D> in a script is the same key
// as <Enter>.
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
// From here on the keys are two-character extended texts; code that looks at the first character
// alone sees 0.
inline const std::string kShiftTab = Extended(kCodeShiftTab);
inline const std::string kAltX = Extended(kCodeAltX);
inline const std::string kHome = Extended(kCodeHome);
inline const std::string kEnd = Extended(kCodeEnd);
inline const std::string kUp = Extended(kCodeUp);
inline const std::string kDown = Extended(kCodeDown);
inline const std::string kLeft = Extended(kCodeLeft);
inline const std::string kRight = Extended(kCodeRight);
inline const std::string kPgUp = Extended(kCodePgUp);
inline const std::string kPgDn = Extended(kCodePgDn);
inline const std::string kIns = Extended(kCodeIns);
inline const std::string kDel = Extended(kCodeDel);

}  // namespace platform::keys
