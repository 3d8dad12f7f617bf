// The chain of free-record blocks ("P") of an index: the numbers of the data
// records that are empty (all zero bytes), for an insert to reuse before the
// data file grows. The header (offset 13) names the first block; each block
// names the next and lists up to 125 numbers, ascending.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/datamanager/index_store.h"

namespace platform::datamanager {

inline constexpr int kFreeNumbersPerBlock = 125;

// Takes the first number of the chain; 0 when the chain is empty. A block
// left empty leaves the chain and goes to the free index blocks.
std::uint16_t TakeFreeRecord(IndexStore& store);
// Adds a number to the first block, or to a new first block when it is full.
void AddFreeRecord(IndexStore& store, std::uint16_t record);
// Every number of the chain (open check and tests); empty with `problem`
// set when the chain is damaged.
std::vector<std::uint16_t> ListFreeRecords(IndexStore& store, std::string& problem);

}  // namespace platform::datamanager
