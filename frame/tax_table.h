// The tax table: 18 tax slots A to R, given in file order to the PBTAX
// records that carry a name. Slot i belongs to character i of the tax flags
// of a job, a client and a billing category, and its letter is the one every
// program shows for that tax: the job program beside its tax questions, the
// lists in their tax columns and legends.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/data_access.h"

namespace frame {

inline constexpr int kTaxSlots = 18;

struct TaxTable {
  std::array<std::string, kTaxSlots> names;  // empty = the slot has no tax
  bool loaded = false;

  bool named(int slot) const { return !names[slot - 1].empty(); }  // slot 1 to 18
  std::array<bool, kTaxSlots> named_slots() const;
};

// Builds the table from the PBTAX records in file order. A record whose name
// (2+25) is all blanks takes no slot; a 19th named record ends the table.
TaxTable BuildTaxTable(const std::vector<std::string>& tax_records);

// Reads PBTAX from its first record on (first, then next) through its access
// routine, the file already open, and builds the table.
TaxTable ReadTaxTable(Frame& f, DataFile& tax_file);

// The letter of slot i: "A" for 1 ... "R" for 18.
inline char TaxSlotLetter(int slot) { return static_cast<char>('A' + slot - 1); }

}  // namespace frame
