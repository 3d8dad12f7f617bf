/*
 * Writes a value at a screen position, cut at the last column; a position off the screen draws
 * nothing.
 */
#include "platform/runtime/field_info_service.h"

namespace platform {

void FieldInfoService(Console& console, std::string_view value, int row, int column, std::uint8_t attr) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenCols) return;
  const std::size_t room = static_cast<std::size_t>(kScreenCols - column + 1);
  console.Write(row, column, value.substr(0, room), attr);
}

}  // namespace platform
