// A prompt of one field outside any record (a question on a screen row):
// the field editor's line-editor driver on that field alone, with the
// prompt flag set and the field's special keys (pop-up, look-up, help)
// answered as in a record, a program without routines of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "forms/screen_definition.h"
#include "frame/frame.h"

namespace forms {

// Edits `field` at its row and column (its type, Length and UpperCase; the
// text starts empty) until an edit ended with Enter gives a text that
// `accept` takes; the keyboard is flushed before each edit, and an edit
// ended with F10 is edited again. The text taken, or nothing when the
// operator pressed Esc. `accept` tells the operator about a text it refuses.
std::optional<std::string> PromptField(frame::Frame& f, const FieldDefinition& field,
                                       const std::function<bool(const std::string& text)>& accept);

}  // namespace forms
