// The index writer: rebuilds the index file of one data file from its
// records. The new index is built in the work file "KEY." + company code
// (in the work directory, by default the index's own), synced, and only then
// renamed over the index, so an interrupted rebuild leaves the old index as
// it was.
//
// A data file holds whole records: one whose length is not a whole number of
// records is refused (program error 59), as the DataManager refuses to open
// it; the rebuild program makes such a file whole before it is indexed.
//
// The phases are public; most callers want RebuildIndex alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/index/index_format.h"
#include "platform/io/host_file.h"
#include "platform/index/key_slot.h"
#include "platform/index/key_sort.h"

namespace platform::index {

struct RebuildRequest {
  std::string data_file;     // host path of the data file
  std::string index_file;    // host path of the index file
  std::vector<KeySlot> key_slots;  // the file's slots, main slot first (or a whole table)
  std::size_t main_slot = 0;       // the file's main slot within key_slots
  std::string work_dir;      // the work index and the sort's files ("" = the index file's directory)
  std::string company_code;  // "$$$" when empty or blank
  KeySortFunction sort;      // empty = ExternalKeySort
  std::size_t sort_run_entries = kDefaultRunEntries;
  // false: the finished work index is left for the caller to put in place.
  bool install = true;

  // What the rebuild shows while it works; each may be empty.
  std::function<void(std::uint32_t data_records)> prepared;  // N counted, the sort starts
  std::function<void(std::uint32_t record_number)> record_counter;
  std::function<void(std::string_view text)> status_line;  // the sort's, see KeySortJob
  std::function<void()> indexing;  // the keys are sorted; the blocks are written next
};

struct RebuildResult {
  std::uint32_t data_records = 0;  // N
  std::uint32_t sorted_entries = 0;  // key entries plus end entries
  int free_blocks = 0;   // P
  int leaf_blocks = 0;   // D
  int upper_blocks = 0;
  std::uint16_t root_block = 0;
  std::string work_index;  // the finished index, when it was not installed
};

// The work names of a rebuild ("" directory = current directory).
std::string WorkIndexName(const std::string& directory, const std::string& company_code);
std::string SortedKeyFileName(const std::string& directory, const std::string& company_code);
std::string EffectiveCompanyCode(const std::string& company_code);

// The whole records of a data file of that length (a partial record at the
// end not counted).
std::uint32_t DataRecordCount(std::uint64_t file_length, int record_length);

// The writer's state for one data file.
struct IndexWriter {
  IndexFileSpec spec;
  std::string data_file;
  std::string work_index;
  std::string sorted_file;
  std::string work_dir;
  std::string company_code;
  std::size_t sort_run_entries = kDefaultRunEntries;
  KeySortFunction sort;
  std::function<void(std::uint32_t)> prepared;
  std::function<void(std::uint32_t)> record_counter;
  std::function<void(std::string_view)> status_line;

  io::File work;                         // the work index, while open
  std::uint32_t record_count = 0;        // N
  std::uint32_t sorted_entries = 0;
  std::vector<std::uint16_t> pending_free;
  int free_blocks = 0;                   // P
  bool last_free_block_full = false;
  int tree_blocks = 0;                   // leaf and upper blocks written
  int leaf_blocks = 0;
  std::uint16_t root_block = 0;
};

// Sets up the state from a request (no file is touched).
IndexWriter MakeIndexWriter(const RebuildRequest& request);

// Prepares the work index (an old one is deleted), makes an empty data file
// one empty record, counts N (program error 163 above 65535, 59 for a
// partial record at the end), runs the key sort and closes the free-record
// chain.
void BuildKeysAndFreeList(IndexWriter& writer);
// The key entries (W + 5 bytes) of one record, in key-number order.
std::vector<std::string> BuildRecordKeys(std::string_view record, std::uint32_t record_number,
                                         const IndexFileSpec& spec);
void AddFreeRecord(IndexWriter& writer, std::uint32_t record_number);
// The end entries of key numbers k-2 down to 0 with pseudo numbers N+1, ...;
// program error 163 when they pass 65535.
std::vector<SortEntry> AddKeySentinels(const IndexWriter& writer);
void WriteLeafBlocks(IndexWriter& writer);
void BuildUpperLevels(IndexWriter& writer);
// Writes record 1 and syncs and closes the work index.
void WriteIndexHeader(IndexWriter& writer);
// The 207 key-description bytes; program error 121 when the key list is
// too long.
std::string BuildKeyDescription(const IndexFileSpec& spec);
// Renames the finished work index over the index file.
void InstallNewIndex(const IndexWriter& writer, const std::string& index_file);

// The whole rebuild. The data file must exist (a 0-byte one becomes one
// empty record). Program errors 121, 122 (keys that cannot be indexed), 59,
// 163, or a file error; on any of them the old index is untouched and no
// work file is left.
RebuildResult RebuildIndex(const RebuildRequest& request);

// The index of a new data file: creates the data file when it is missing
// and rebuilds, so that a 0-byte data file becomes one empty record and the
// index is the four-block index of an empty file. An existing data file with
// records is indexed as it stands; nothing is lost.
RebuildResult WriteEmptyIndex(const RebuildRequest& request);

// The index image (four blocks) a rebuild gives for a data file of one
// empty record.
std::string EmptyIndexImage(const IndexFileSpec& spec);

}  // namespace platform::index
