// What a client list run reads for its blocks, read once for the run: the
// special rates and the finance terms when the files are opened (a scan of
// each, kept by client), the account executives' names and the billing
// categories' descriptions as they are first met. A block then costs no
// read beyond its client's own; the report shows the files as they were at
// the start of the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/data_access.h"
#include "lists/print_frame.h"

namespace lists::clilist {

// A record read whole from its file, found by a key of a few bytes packed
// into one number.
using PackedKey = std::uint64_t;
PackedKey PackKey(std::string_view bytes);

// The special rates (PBRATES) of every client, in the file's key order: per
// client and rate type the records of that type for that client, by job.
struct ClientRateTable {
  using Range = std::pair<std::size_t, std::size_t>;  // [first, end) of records
  std::vector<std::string> records;
  std::unordered_map<PackedKey, std::array<Range, 4>> by_client;  // types "1" to "4"

  // The rates of `client` by type, none when it has none.
  const std::array<Range, 4>* Of(std::string_view client) const;
};

// Reads the whole of PBRATES (first, then next, key number 0) into the
// table; a file that is not open gives an empty table.
ClientRateTable ReadClientRateTable(ListRun& run, frame::DataFile& file);

// The finance terms (ARCLFIN) by client code.
using FinanceTermsTable = std::unordered_map<PackedKey, std::string>;
FinanceTermsTable ReadFinanceTermsTable(ListRun& run, frame::DataFile& file);

// Texts of a file read by get equal on a key field, each looked up once: a
// name of EMPLOYEE, a description of BILLCAT. What the get equal leaves in
// the field (the file's not-found text when there is no such record) is
// kept as the key's text.
class LookUpTable {
 public:
  LookUpTable(const frame::FileRule& rule, frame::records::Field key, frame::records::Field text)
      : rule_(rule), key_(key), text_(text) {}
  const std::string& Find(ListRun& run, frame::DataFile& file, std::string_view key);

 private:
  const frame::FileRule& rule_;
  frame::records::Field key_, text_;
  std::unordered_map<PackedKey, std::string> texts_;
};

}  // namespace lists::clilist
