/*
 * Fills the tax table from the tax file, one slot for each named record in file order.
 * ReadTaxTable walks the file through AccessFile and gathers the named records, and BuildTaxTable
 * puts them into slots. The blank-name test is made in both, since BuildTaxTable also takes lists
 * that were not filtered.
 */
#include "frame/tax_table.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/records/field.h"
#include "frame/records/tax_record.h"

namespace frame {
namespace {

bool NamedTax(const std::string& record) {
  const std::string name = records::GetField(record, records::TaxRecord::tax_name_field);
  // An empty name counts as blank too, as all_of is true for no characters.
  return !std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::array<bool, kTaxSlots> TaxTable::named_slots() const {
  std::array<bool, kTaxSlots> out{};
  // Blank names never get a slot, so an empty string marks an unused one.
  for (int i = 0; i < kTaxSlots; ++i) out[i] = !names[i].empty();
  return out;
}

TaxTable BuildTaxTable(const std::vector<std::string>& records) {
  TaxTable table;
  int next = 0;
  for (const std::string& r : records) {
    if (!NamedTax(r)) continue;
    if (next == kTaxSlots) break;
    table.names[next++] = records::GetField(r, records::TaxRecord::tax_name_field);
  }
  // Set even when no record was named.
  table.loaded = true;
  return table;
}

TaxTable ReadTaxTable(Frame& f, DataFile& tax_file) {
  std::vector<std::string> named;
  f.data.key_number = 0;
  f.data.op = platform::kOpFirst;
  // A file that holds no more than the slots: the reading ends at the 19th
  // named record, as the table does.
  while (AccessFile(f, tax_file, kTaxFileRule) == 0 && tax_file.bound) {
    if (NamedTax(tax_file.record)) {
      named.push_back(tax_file.record);
      if (static_cast<int>(named.size()) > kTaxSlots) break;
    }
    // The first access uses kOpFirst, set before the loop; later ones must ask for the next record
    // or the loop would reread the first.
    f.data.op = platform::kOpNext;
    f.data.key_number = 0;
  }
  return BuildTaxTable(named);
}

}  // namespace frame
