// The job program's tax table: 18 tax slots A to R, given in file order to
// the PBTAX records that carry a name. Slot i belongs to tax question i and
// to character i of the job's tax flags.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "maintenance/jobedit/jobedit_client_rules.h"

namespace maintenance::jobedit {

struct TaxTable {
  std::array<std::string, kTaxSlots> names;  // empty = the slot has no tax
  bool loaded = false;

  bool named(int slot) const { return !names[slot - 1].empty(); }  // slot 1 to 18
  std::array<bool, kTaxSlots> named_slots() const;
};

// Builds the table from the PBTAX records in file order. A record whose name
// (2+25) is all blanks takes no slot; a 19th named record ends the table.
TaxTable BuildTaxTable(const std::vector<std::string>& tax_records);

// The letter of slot i: "A" for 1 ... "R" for 18.
inline char TaxSlotLetter(int slot) { return static_cast<char>('A' + slot - 1); }

// The 18 answers joined into the job's tax flags, and back.
std::string PackTaxFlags(const TaxAnswers& answers);
TaxAnswers TaxFlagsToAnswers(const std::string& tax_flags);
// The flags with a blank where a question is not enterable or its slot has
// no name.
std::string BlankDisabledTaxFlags(const std::string& tax_flags, const TaxTable& table,
                                  const std::array<bool, kTaxSlots>& enterable);

}  // namespace maintenance::jobedit
