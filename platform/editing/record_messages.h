// The record messages of the form engine, shown on row 25 in the prompt
// colour. Each waits for any key, since the screen is drawn again at once
// afterwards and an unread message would be lost.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/console.h"
#include "platform/editing/key_input.h"

namespace platform::editing {

inline constexpr int kMessageChangedElsewhere = 1;
inline constexpr int kMessageNotReadAgain = 2;
inline constexpr int kMessageNoNext = 3;
inline constexpr int kMessageNoPrevious = 4;

// The text of record message 1 to 4.
std::string ConflictMessageText(int message);

void ConflictMessageService(KeyInput& input, int message, std::uint8_t prompt_attr, int status);

}  // namespace platform::editing
