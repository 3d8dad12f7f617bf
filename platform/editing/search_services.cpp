/*
 * Drives a record search one step at a time and prepares what it compares. The caller keeps
 * direction and pacing between calls, because each step reads what the last one left there.
 */
#include "platform/editing/search_services.h"

#include "platform/console/keys.h"
#include "platform/datamanager/data_manager.h"
#include "platform/text/text.h"

namespace platform::editing {

int SearchStepService(KeyInput& input, int& direction, int& result, SearchPacing& pacing) {
  const auto now = input.console.Now();
  // The first call starts the clock. last_poll defaults to the epoch, so without this the interval
  // would look long past and the first step would poll.
  if (!pacing.started) {
    pacing.started = true;
    pacing.last_poll = now;
  }
  const bool look = ++pacing.steps >= SearchPacing::kPollSteps || now - pacing.last_poll >= SearchPacing::kPollInterval;
  if (look) {
    pacing.steps = 0;
    pacing.last_poll = now;
  }
  if (look && input.typed_ahead.empty()) {
    if (auto key = input.console.PollKey()) {
      if (*key == keys::kEsc) {
        // The stop is told by result; the operation returned with it is only a filler.
        result = kSearchStoppedResult;
        return kOpNext;
      }
      input.typed_ahead = *key;
    }
  }
  switch (direction) {
    case 1: direction = 2; return kOpFirst;
    case 3: return kOpPrevious;
    case 4: direction = 3; return kOpLast;
    case 5: direction = 2; return kOpNext;
    default: return kOpNext;
  }
}

void SearchKeyService(const FieldTable& fields, int field_count, const std::vector<std::string>& values,
                      std::vector<std::string>& search_text, const std::string& criteria_key,
                      std::string& search_key) {
  search_text.assign(static_cast<size_t>(field_count) + 1, std::string());
  for (int i = 1; i <= field_count && i < static_cast<int>(fields.size()) && i < static_cast<int>(values.size());
       ++i) {
    if (!IsEditedType(fields[i].Type)) continue;
    const std::string v = text::UpperAscii(text::Trim(values[i]));
    if (v.empty()) continue;
    search_text[static_cast<size_t>(i)] = v;
  }
  // "AB 12" gives "AB". Without a blank, find returns npos and substr keeps the whole key.
  const size_t blank = criteria_key.find(' ');
  search_key = criteria_key.substr(0, blank);
}

}  // namespace platform::editing
