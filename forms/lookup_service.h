// The look-up window of a field: the values a program offers for it (its
// look-up choices) in a framed window, chosen with the list chooser's keys
// (Up, Down, PgUp, PgDn, Home, End, a first letter, Enter, Esc).
#pragma once

#include <string>
#include <vector>

#include "platform/editing/help_file.h"
#include "platform/editing/key_input.h"

namespace forms {

// The window is 60 columns wide from column 11, its top frame line on row 4;
// one row for each choice, at most 15 a page, then the bottom frame line,
// which carries the chooser's prompt. With no choices, a message on row 25
// that the field has no look-up, until a key is pressed. Otherwise the
// window in the colours' window attribute, the highlighted choice in its
// inverse; Enter puts the highlighted choice into `edit_text`, Esc leaves it
// unchanged. Returns the pending error word (0: a list in memory cannot
// fail).
int LookupService(platform::editing::KeyInput& input, const std::vector<std::string>& choices,
                  std::string& edit_text, const platform::editing::HelpColours& colours);

}  // namespace forms
