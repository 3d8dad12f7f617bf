// The key sort of an index rebuild: scans the data file once, hands each
// empty record to the free-record chain and each other record to the key
// builder, and leaves all key entries plus end entries, ascending by their
// text (unsigned bytes), in the sorted key file.
//
// Sorted key file and run files hold records of R + 2 bytes (R = W + 5):
// a 16-bit record number (0 marks the end record), then the entry text. Each
// file ends with one end record.
//
// The sort keeps at most `run_entries` entries in memory: each full load is
// sorted and written as a run file ("sort001." + company code, ...), the
// runs are merged at most 10 at a time into the merge output ("IDXSORTD." +
// company code), which stands as run 1 again while more than 10 runs are
// left (the runs after the merged ones take the next numbers), and the
// finished merge output takes the sorted key file's name. Run files are
// deleted as they are merged; after a failure none is left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/index/index_format.h"

namespace platform::index {

struct SortEntry {
  std::uint16_t number = 0;  // data record number's low 16 bits, or a pseudo number
  std::string text;          // R bytes
  bool operator==(const SortEntry&) const = default;
};

// Entries held in memory per sorted run: a fixed amount (about 1 MB for the
// widest keys of the suite), so the sort's memory does not grow with the file.
inline constexpr std::size_t kDefaultRunEntries = 20000;
inline constexpr int kMaxMergeWays = 10;
// The widest entry the sort holds: the entry of the widest key an index
// block takes (W = 124). A job of wider entries is refused, never cut.
inline constexpr int kMaxSortEntryLength = kMaxKeyWidth + 5;

struct KeySortJob {
  std::string data_file;        // host path
  int record_length = 0;
  std::uint32_t record_count = 0;  // N: records 1..N are read (a short last one zero-filled)
  int entry_length = 0;         // R
  std::string work_dir;         // run files go here ("" = current directory, else ends in "/")
  std::string company_code;
  std::string sorted_file;      // host path of the result
  std::string merge_output;     // host path of the merge output ("" = work_dir + "IDXSORTD." + company code)
  std::size_t run_entries = kDefaultRunEntries;

  // The key entries (R bytes each) of one non-empty record.
  std::function<std::vector<std::string>(std::string_view record, std::uint32_t record_number)> build_record_keys;
  // The same entries appended to `out`, exactly R bytes each; when set, the
  // sort uses it in place of build_record_keys (no allocation per record).
  std::function<void(std::string_view record, std::uint32_t record_number, std::string& out)> append_record_keys;
  std::function<void(std::uint32_t record_number)> add_free_record;
  // The end entries, with their pseudo record numbers, after the last record.
  std::function<std::vector<SortEntry>()> add_key_sentinels;
  // Called with each record number as it is read (the file screen's counter).
  std::function<void(std::uint32_t record_number)> record_counter;
  // Called with "Sorting..." before a run is sorted and written, with
  // "Merging..." before runs are merged, and with "" when that is done.
  std::function<void(std::string_view text)> status_line;
};

// Runs the whole sort; returns the number of entries (key entries plus end
// entries) in the sorted key file. Program error 122 for an entry length
// above kMaxSortEntryLength.
using KeySortFunction = std::function<std::uint32_t(const KeySortJob&)>;

std::uint32_t ExternalKeySort(const KeySortJob& job);

// The run file name of run n: "sort" + 3 digits + "." + company code.
std::string RunFileName(int run_number, const std::string& company_code);
// The merge output's name: "IDXSORTD." + company code.
std::string MergeOutputName(const std::string& company_code);

// Reads every entry of a sort file (up to its end record); for tests and
// checks.
std::vector<SortEntry> ReadSortFile(const std::string& path, int entry_length);

}  // namespace platform::index
