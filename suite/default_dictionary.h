// The default index dictionary: one XQIDX entry for every data file the
// suite's programs open through the DataManager, with its record length and
// keys. A new data directory starts from it (make_data_directory.h).
#pragma once

#include <vector>

#include "platform/index/xqidx_record.h"

namespace suite {

// The entries, in name order.
const std::vector<platform::index::XqidxDescription>& DefaultDictionary();

// The entries as the 379-byte dictionary records.
std::vector<platform::index::XqidxRecord> DefaultDictionaryRecords();

// The entry of one logical name, or nullptr.
const platform::index::XqidxDescription* FindDictionaryEntry(const std::string& name);

}  // namespace suite
