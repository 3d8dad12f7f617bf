// The run-time service the field-information window calls once it is
// framed: it marks the field the information is about by showing the
// field's current value at the field's own place in the given attribute.
// The window never covers that place (it stands in the other half of the
// screen), so the operator sees both.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/console.h"

namespace platform {

// Nothing for a row or column outside the screen (a field not displayed).
void FieldInfoService(Console& console, std::string_view value, int row, int column, std::uint8_t attr);

}  // namespace platform
