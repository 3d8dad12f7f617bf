// How the terminal's input becomes the suite's key texts (keys.h). Pure
// functions, so the decoding can be checked without a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A function key as ncurses reports it (KEY_F(1), KEY_UP, ...). Nothing for
// keys the PC keyboard of the suite does not have.
std::optional<std::string> KeyTextForCursesKey(int key_code);

// A typed character (not ESC, which starts a sequence): ASCII and control
// characters as they stand, CR and LF as Enter, DEL and BS as Backspace,
// other characters as their CP437 byte; nothing when CP437 has none.
std::optional<std::string> KeyTextForCharacter(char32_t ch);

// Whether the characters read after an ESC make a whole sequence: a CSI
// ("[" parameters, final byte), an SS3 ("O" and one character), or one
// character (Alt and a key).
bool EscapeSequenceComplete(std::string_view after_esc);

// The key for ESC followed by after_esc: "" is Esc, "x" is Alt-X, the
// common cursor and function key sequences that the terminal description
// did not decode. Nothing for anything else (the sequence is dropped, not
// typed as text).
std::optional<std::string> KeyTextForEscapeSequence(std::string_view after_esc);

}  // namespace platform
