#include "maintenance/jobedit/jobedit_tax_table.h"

#include <algorithm>

#include "frame/records/field.h"
#include "frame/records/tax_record.h"

namespace maintenance::jobedit {

std::array<bool, kTaxSlots> TaxTable::named_slots() const {
  std::array<bool, kTaxSlots> out{};
  for (int i = 0; i < kTaxSlots; ++i) out[i] = !names[i].empty();
  return out;
}

TaxTable BuildTaxTable(const std::vector<std::string>& records) {
  TaxTable table;
  int next = 0;
  for (const std::string& r : records) {
    const std::string name = frame::records::GetField(r, frame::records::TaxRecord::tax_name_field);
    if (std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; })) continue;
    if (next == kTaxSlots) break;
    table.names[next++] = name;
  }
  table.loaded = true;
  return table;
}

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
  out.resize(kTaxSlots, ' ');
  for (int i = 0; i < kTaxSlots; ++i)
    if (!enterable[i] || !table.named(i + 1)) out[i] = ' ';
  return out;
}

}  // namespace maintenance::jobedit
