// Test helpers of the record sort: the ChainArea as the report options
// leave it for a sort, records and data files, and the sorted key file read
// back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/chain_area.h"

namespace utilities::recsort::testing {

// A started chain (company DEM) with a sort request over DataPath
// `data_path`: SortDataFile, its record length, the key fields as (start,
// length) pairs, the selection text and the output file named.
frame::ChainArea SortChain(const std::string& data_path, const std::string& data_file, int record_length,
                           const std::vector<std::pair<int, int>>& key_fields, const std::string& selection,
                           const std::string& output_file);

// A record of `length` blanks with `text` at 1-based position `pos`.
std::string RecordWith(int length, int pos, const std::string& text);

// The record numbers of a sorted key file of entries of `key_length`
// bytes, up to its end record; `ended` tells whether there was one.
std::vector<std::uint16_t> SortedRecordNumbers(const std::string& path, int key_length, bool* ended = nullptr);

// The keys of the same file, in its order.
std::vector<std::string> SortedKeys(const std::string& path, int key_length);

}  // namespace utilities::recsort::testing
