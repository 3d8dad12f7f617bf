// KeySlot: one key of one data file as the rebuild sees it. A data file with
// k keys takes k consecutive slots; the first (its main slot) carries the
// continuation count 1 - k (0 for a single key) and the conditions, each
// further slot carries 1.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/index/index_format.h"

namespace platform::index {

inline constexpr int kMaxKeySlots = 60;

struct KeySlot {
  std::string data_file_name;   // ends in ".DAT"; may begin with "*"
  std::string description;      // "File to be reindexed"
  int record_length = 0;
  bool upper_case = false;
  bool dictionary_flag = true;  // false when the dictionary's flag is "Y"
  int key_width = 0;            // W, the same in every slot of the file
  std::string key_prefix;       // "" or the character 48 + key number
  SegmentList segments;         // at most 10
  int continuation_count = 0;
  ConditionTriples conditions{};  // main slot only
  bool reindex_mark = false;    // set by the selection grid
  bool purge_mark = false;
  bool operator==(const KeySlot&) const = default;

  bool IsMainSlot() const { return continuation_count <= 0; }
  // Number of slots (keys) of the file this main slot starts.
  int KeyCount() const { return continuation_count < 0 ? 1 - continuation_count : 1; }
};

using KeySlotTable = std::vector<KeySlot>;

// The key layout of the file whose main slot is table[main_index] (0-based):
// its own KeyCount() slots. Program error 122 when the table ends before
// the file's last slot.
IndexFileSpec FileSpecFromSlots(const KeySlotTable& table, std::size_t main_index);

// The slots of one file from its key layout (the reverse of the above).
std::vector<KeySlot> SlotsFromFileSpec(const IndexFileSpec& spec, const std::string& data_file_name,
                                       const std::string& description);

}  // namespace platform::index
