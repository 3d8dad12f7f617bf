// The pop-up tool of a field: a small window offering today's date and the
// time. Enter puts the date (MM/DD/YY) into the field and answers TRUE (-1);
// Esc or any other key goes back with FALSE (0) and the text unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/console.h"
#include "platform/editing/key_input.h"

namespace platform::editing {

int PopUpService(KeyInput& input, std::string& text, const std::string& key, int field, int row, int column,
                 std::uint8_t attr);

}  // namespace platform::editing
