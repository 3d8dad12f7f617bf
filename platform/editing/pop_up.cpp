/*
 * Saves the screen, lays a small window over it, waits for one key and puts the saved screen back
 * before it decides the answer.
 */
#include "platform/editing/pop_up.h"

#include <cstdio>
#include <ctime>

#include "platform/console/keys.h"
#include "platform/runtime/screen_services.h"

namespace platform::editing {

int PopUpService(KeyInput& input, std::string& text, const std::string& key, int field, int row, int column,
                 std::uint8_t attr) {
  Console& console = input.console;
  const std::time_t t = std::chrono::system_clock::to_time_t(console.Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[32], time[32];
  // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 holds 2 and 124 and prints as
  // 03/05/24.
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
  std::snprintf(time, sizeof time, "%02d:%02d", tm.tm_hour, tm.tm_min);
  // Taken before the window is drawn; a later image would contain the window itself.
  const ScreenImage under = console.Image();
  WindowService(console, {.colour = WindowColour::Attribute(attr), .top = 8, .left = 25, .width = 32, .height = 5});
  console.Write(9, 27, std::string("Date ") + date + "   Time " + time, attr);
  console.Write(10, 27, "<Enter> puts the date in", attr);
  console.Write(11, 27, "<Esc> goes back", attr);
  const std::string k = input.Wait();
  console.SetImage(under);
  if (k == keys::kEnter) {
    text = date;
    return -1;
  }
  return 0;
}

}  // namespace platform::editing
