/*
 * Fills the tables in which a list run looks up its clients' data. Rates and terms are scanned
 * whole into a map ordered by packed client code, then moved into ClientKeyed, whose search relies
 * on that order; other texts are fetched one key at a time and kept. Building and finding must
 * both pack the key through PackKey. Each path that reads a file puts the output's name back into
 * the shared frame before it returns.
 */
#include "lists/clilist/client_list_tables.h"

#include <algorithm>

#include "frame/records/client_rate_record.h"
#include "frame/records/finance_terms_record.h"
#include "platform/datamanager/data_manager.h"

namespace lists::clilist {
namespace {

using frame::records::ClientRateRecord;
using frame::records::FinanceTermsRecord;

// Every record of the file, first to last (key number 0), each handed to
// `take`; the file-name text names the output again afterwards.
template <class Take>
void ReadWholeFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule, Take take) {
  frame::Frame& f = run.f;
  // Any nonzero status ends the scan, and the records taken until then stay. The next read reuses
  // file.record, so `take` must copy what it keeps.
  for (f.data.op = platform::kOpFirst;; f.data.op = platform::kOpNext) {
    f.data.key_number = 0;
    if (frame::AccessFile(f, file, rule) != 0) break;
    take(file.record);
  }
  f.data.file_name = run.state.output_name;
}

}  // namespace

// The first byte ends up highest, so keys of equal length sort as their bytes do. Lengths must not
// be mixed: "B" gives 66 but "AB" gives 65 * 256 + 66 = 16706.
PackedKey PackKey(std::string_view bytes) {
  PackedKey key = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 8); ++i) {
    key = key << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return key;
}

ClientRateTable ReadClientRateTable(ListRun& run, frame::DataFile& file) {
  ClientRateTable table;
  if (file.words.control2 <= 0) return table;
  std::map<PackedKey, std::array<ClientRateTable::Range, 4>> by_client;
  ReadWholeFile(run, file, frame::kClientRateFileRule, [&](const std::string& record) {
    using frame::records::GetField;
    // Types "1" to "4" become indexes 0 to 3; a blank gives 32 - 49 = -17 and is skipped.
    const int type = GetField(record, ClientRateRecord::rate_type_field)[0] - '1';
    if (type < 0 || type > 3) return;  // no type the list prints
    auto& ranges = by_client[PackKey(GetField(record, ClientRateRecord::client_code_field))];
    // The file is in key order: a type's records of one client stand together.
    if (ranges[type].first == ranges[type].second) ranges[type] = {table.records.size(), table.records.size()};
    // Set before the append, so the size is still this record's index: records 5 and 6 of one type
    // give [5, 6), then [5, 7).
    ranges[type].second = table.records.size() + 1;
    table.records.push_back(record);
  });
  table.by_client = ClientKeyed(std::move(by_client));
  return table;
}

FinanceTermsTable ReadFinanceTermsTable(ListRun& run, frame::DataFile& file) {
  if (file.words.control2 <= 0) return {};
  std::map<PackedKey, std::string> terms;
  ReadWholeFile(run, file, frame::kFinanceTermsFileRule, [&](const std::string& record) {
    // The first record of a client wins; later ones with the same code are ignored.
    terms.try_emplace(PackKey(frame::records::GetField(record, FinanceTermsRecord::client_code_field)), record);
  });
  return FinanceTermsTable(std::move(terms));
}

const std::string& LookUpTable::Find(ListRun& run, frame::DataFile& file, std::string_view key) {
  const PackedKey packed = PackKey(key);
  if (const auto it = texts_.find(packed); it != texts_.end()) return it->second;
  frame::Frame& f = run.f;
  // Clears what the previous read left, keeping the record's length, before the key is set.
  if (file.bound) file.record.assign(file.record.size(), ' ');
  frame::records::SetField(file.record, key_, key);
  f.data.op = platform::kOpGetEqual;
  f.data.key_number = 0;
  frame::AccessFile(f, file, rule_);
  f.data.file_name = run.state.output_name;
  // The status is not consulted, so a miss is cached too. References into an unordered_map survive
  // later inserts, so the returned text stays valid while the table lives.
  return texts_.emplace(packed, frame::records::GetField(file.record, text_)).first->second;
}

}  // namespace lists::clilist
