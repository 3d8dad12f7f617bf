// The job program's tax questions over the suite's tax table
// (frame/tax_table.h): slot i belongs to tax question i and to character i
// of the job's tax flags.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/tax_table.h"
#include "maintenance/jobedit/jobedit_client_rules.h"

namespace maintenance::jobedit {

using frame::BuildTaxTable;
using frame::TaxSlotLetter;
using frame::TaxTable;

// The 18 answers joined into the job's tax flags, and back.
std::string PackTaxFlags(const TaxAnswers& answers);
TaxAnswers TaxFlagsToAnswers(const std::string& tax_flags);
// The flags with a blank where a question is not enterable or its slot has
// no name.
std::string BlankDisabledTaxFlags(const std::string& tax_flags, const TaxTable& table,
                                  const std::array<bool, kTaxSlots>& enterable);

}  // namespace maintenance::jobedit
