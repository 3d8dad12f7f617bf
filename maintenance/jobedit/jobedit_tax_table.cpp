/*
 * Converts the job's tax flags between one string and separate answers, and blanks flags that may
 * not be kept; character i always belongs to answer i.
 */
#include "maintenance/jobedit/jobedit_tax_table.h"

namespace maintenance::jobedit {

std::string PackTaxFlags(const TaxAnswers& answers) {
  std::string flags;
  for (const std::string& a : answers) flags += a.empty() ? ' ' : a[0];
  return flags;
}

TaxAnswers TaxFlagsToAnswers(const std::string& flags) {
  TaxAnswers answers;
  for (int i = 0; i < kTaxSlots; ++i)
    answers[i] = std::string(1, i < static_cast<int>(flags.size()) ? flags[i] : ' ');
  return answers;
}

std::string BlankDisabledTaxFlags(const std::string& flags, const TaxTable& table,
                                  const std::array<bool, kTaxSlots>& enterable) {
  std::string out = flags;
  // Short flags are padded first, so the loop can write to each of the slots.
  out.resize(kTaxSlots, ' ');
  for (int i = 0; i < kTaxSlots; ++i)
    if (!enterable[i] || !table.named(i + 1)) out[i] = ' ';
  return out;
}

}  // namespace maintenance::jobedit
