/*
 * Converts between the two forms of a file's key layout: a row of key slots and one IndexFileSpec.
 * File-wide values are read from the main slot, while prefix and segments come from each slot.
 * Going back, the file-wide values are copied into every slot, except the conditions, which only
 * the main slot gets.
 */
#include "platform/index/key_slot.h"

#include "platform/program_error.h"

namespace platform::index {

IndexFileSpec FileSpecFromSlots(const KeySlotTable& table, std::size_t main_index) {
  if (main_index >= table.size()) throw ProgramError(kErrorBadKeyDefinition, "no key slot for the file");
  const KeySlot& main = table[main_index];
  const std::size_t count = static_cast<std::size_t>(main.KeyCount());
  if (main_index + count > table.size())
    throw ProgramError(kErrorBadKeyDefinition, "the file's key slots run past the table");
  IndexFileSpec spec;
  spec.record_length = main.record_length;
  spec.upper_case = main.upper_case;
  spec.dictionary_flag = main.dictionary_flag;
  spec.key_width = main.key_width;
  spec.conditions = main.conditions;
  for (std::size_t n = 0; n < count; ++n) {
    const KeySlot& slot = table[main_index + n];
    // The width is the main slot's, so all keys of the file share one W.
    spec.keys.push_back(KeySpec{slot.segments, slot.key_prefix, main.key_width});
  }
  return spec;
}

std::vector<KeySlot> SlotsFromFileSpec(const IndexFileSpec& spec, const std::string& data_file_name,
                                       const std::string& description) {
  std::vector<KeySlot> slots;
  const int k = spec.KeyCount();
  for (int n = 0; n < k; ++n) {
    KeySlot s;
    s.data_file_name = data_file_name;
    s.description = description;
    s.record_length = spec.record_length;
    s.upper_case = spec.upper_case;
    s.dictionary_flag = spec.dictionary_flag;
    s.key_width = spec.key_width;
    s.key_prefix = spec.keys[n].prefix;
    s.segments = spec.keys[n].segments;
    // For k = 3 the main slot gets -2, which KeyCount() turns back into 1 + 2 = 3; the other two
    // get 1 and so are not main slots.
    s.continuation_count = n == 0 ? (k == 1 ? 0 : 1 - k) : 1;
    if (n == 0) s.conditions = spec.conditions;
    slots.push_back(std::move(s));
  }
  return slots;
}

}  // namespace platform::index
