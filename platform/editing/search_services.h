// The steps of a record search: which file operation a search direction
// takes, the operator's Esc while searching, and the search texts.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/editing/key_input.h"
#include "platform/editing/field_definition.h"

namespace platform::editing {

inline constexpr int kSearchStoppedResult = 3;

// How often a search looks at the keyboard: after every kPollSteps steps or
// kPollInterval of time, whichever comes first. Keys typed before a short
// search are left for the screens that follow it instead of being taken as
// an answer to the search.
struct SearchPacing {
  static constexpr int kPollSteps = 50;
  static constexpr std::chrono::milliseconds kPollInterval{200};
  int steps = 0;
  std::chrono::system_clock::time_point last_poll{};
  bool started = false;
};

// The operation for `direction` (1 first, 2 next, 3 previous, 4 last, 5 the
// entry after the search-key position), turning the start directions 1, 4
// and 5 into 2, 3 and 2 so that the search moves on. When the pacing says so
// a waiting key is taken: Esc sets `result` to 3 (stopped); any other key is
// kept in the input for the caller's next key read: a record found next
// takes it, a message that follows drops it (KeyInput::DiscardTypedAhead).
// Only looks when no key is kept.
int SearchStepService(KeyInput& input, int& direction, int& result, SearchPacing& pacing);

// Fills search_text (indexed from 1): an edited field (IsEditedType) with a
// value gives that value trimmed and upper-cased; the display-only and stamp
// fields (types 6 to 11) give none.
// The search key is the key of the record holding the criteria (the key
// the file returned for it) up to its first blank: a blank in a key means
// the part was not typed, so only the typed leading part is a prefix.
void SearchKeyService(const FieldTable& fields, int field_count, const std::vector<std::string>& values,
                      std::vector<std::string>& search_text, const std::string& criteria_key,
                      std::string& search_key);

}  // namespace platform::editing
