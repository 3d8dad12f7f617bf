/*
 * Turns a message number into its text and holds that text on the bottom row until a key is
 * pressed.
 */
#include "platform/editing/record_messages.h"

namespace platform::editing {

std::string ConflictMessageText(int message) {
  switch (message) {
    case kMessageChangedElsewhere:
      return "Record was changed at another workstation.  Press any key to continue.";
    case kMessageNotReadAgain:
      return "Record could not be read again.  Press any key to continue.";
    case kMessageNoNext:
      return "No more records in this direction.  Press any key to continue.";
    case kMessageNoPrevious:
      return "No previous records in this direction.  Press any key to continue.";
    // Any other number still gets a prompt, because the service waits for a key whatever the
    // number is.
    default:
      return "Press any key to continue.";
  }
}

void ConflictMessageService(KeyInput& input, int message, std::uint8_t prompt_attr, int status) {
  Console& console = input.console;
  console.Fill(24, 1, 2, kScreenCols, ' ', 0x07);
  console.Write(25, 1, ConflictMessageText(message), prompt_attr);
  console.Beep();
  // Must come before Wait, or a key typed earlier could dismiss the message unread.
  input.DiscardTypedAhead();
  input.Wait();
  console.Fill(25, 1, 1, kScreenCols, ' ', 0x07);
}

}  // namespace platform::editing
