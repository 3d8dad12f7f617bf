// What a client list run reads for its blocks, read once for the run: the
// special rates and the finance terms when the files are opened (a scan of
// each, kept by client), the account executives' names and the billing
// categories' descriptions as they are first met. A block then costs no
// read beyond its client's own; the report shows the files as they were at
// the start of the run.
//
// The rates and terms are kept in client code order and each search starts
// where the last one ended, so that a list in client code order finds a
// client's in a step or two, reading the tables from front to back (a hash
// table would cost a cache miss or two a client on tables this size).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/data_access.h"
#include "lists/print_frame.h"

namespace lists::clilist {

// A record read whole from its file, found by a key of a few bytes packed
// into one number.
using PackedKey = std::uint64_t;
PackedKey PackKey(std::string_view bytes);

// Values by client code, in code order.
template <class Value>
class ClientKeyed {
 public:
  ClientKeyed() = default;
  explicit ClientKeyed(std::map<PackedKey, Value> values)
      : entries_(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end())) {}
  // The value of `key`, none when it has none.
  Value* Find(PackedKey key);

 private:
  using Entry = std::pair<PackedKey, Value>;
  static bool Below(const Entry& entry, PackedKey key) { return entry.first < key; }
  std::vector<Entry> entries_;  // by key
  std::size_t hint_ = 0;        // where the last search ended
};

// The special rates (PBRATES) of every client, in the file's key order: per
// client and rate type the records of that type for that client, by job.
struct ClientRateTable {
  using Range = std::pair<std::size_t, std::size_t>;  // [first, end) of records
  std::vector<std::string> records;
  ClientKeyed<std::array<Range, 4>> by_client;  // types "1" to "4"

  // The rates of `client` by type, none when it has none.
  const std::array<Range, 4>* Of(std::string_view client) { return by_client.Find(PackKey(client)); }
};

// Reads the whole of PBRATES (first, then next, key number 0) into the
// table; a file that is not open gives an empty table.
ClientRateTable ReadClientRateTable(ListRun& run, frame::DataFile& file);

// The finance terms (ARCLFIN) by client code.
using FinanceTermsTable = ClientKeyed<std::string>;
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

template <class Value>
Value* ClientKeyed<Value>::Find(PackedKey key) {
  auto from = entries_.begin();
  // From the last search on when the key does not lie before it.
  if (hint_ > 0 && hint_ <= entries_.size() && entries_[hint_ - 1].first < key) from += static_cast<std::ptrdiff_t>(hint_);
  // Steps of 1, 2, 4, ... while the entries stay below the key; the first
  // entry not below it lies within the last step.
  std::size_t step = 1;
  while (step <= static_cast<std::size_t>(entries_.end() - from) && Below(from[static_cast<std::ptrdiff_t>(step - 1)], key)) {
    from += static_cast<std::ptrdiff_t>(step);
    step *= 2;
  }
  const auto to = from + static_cast<std::ptrdiff_t>(std::min(step, static_cast<std::size_t>(entries_.end() - from)));
  const auto at = std::lower_bound(from, to, key, Below);
  hint_ = static_cast<std::size_t>(at - entries_.begin());
  return at != entries_.end() && at->first == key ? &at->second : nullptr;
}

}  // namespace lists::clilist
