/*
 * Builds the input of a sort test and reads its result back. The request and records are made in
 * memory; the sorted key file is read whole and walked entry by entry up to its end record, and
 * the record numbers and the keys are two views of that one walk.
 */
#include "utilities/recsort/recsort_testing.h"

#include "frame/records/sort_key_entry.h"
#include "platform/little_endian.h"
#include "testing/base/files.h"
#include "testing/started_chain.h"

namespace utilities::recsort::testing {

namespace records = frame::records;

frame::ChainArea SortChain(const std::string& data_path, const std::string& data_file, int record_length,
                           const std::vector<std::pair<int, int>>& key_fields, const std::string& selection,
                           const std::string& output_file) {
  frame::ChainArea c = suite_testing::StartedChain(data_path);
  c.ProgramName = "CLILIST";
  c.NextProgram = "CLILIST";
  c.SortDataFile = data_file;
  c.SortRecordLength = static_cast<std::int16_t>(record_length);
  c.SortKeyCount = static_cast<std::int16_t>(key_fields.size());
  // Cleared first because the loop appends: the starts form a packed string of 16-bit numbers,
  // while the lengths go into an array used from index 1.
  c.SortKeyStarts.clear();
  for (std::size_t i = 0; i < key_fields.size(); ++i) {
    platform::AppendU16(c.SortKeyStarts, static_cast<std::uint16_t>(key_fields[i].first));
    c.SortKeyLengths[i + 1] = static_cast<std::int16_t>(key_fields[i].second);
  }
  c.SelectionSpec = selection;
  c.SortOutputFile = output_file;
  c.RunStatus = 0;
  return c;
}

std::string RecordWith(int length, int pos, const std::string& text) {
  std::string r(static_cast<std::size_t>(length), ' ');
  r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  // Text that runs past the end has lengthened the record, so it is cut back: length 5, position 4
  // and "ABC" give three blanks and "AB".
  r.resize(static_cast<std::size_t>(length), ' ');
  return r;
}

namespace {

// The pointer given to take is good only during the call, as the bytes are local. A last piece
// shorter than an entry is skipped, and ended stays false when no end record is met.
template <typename Take>
void ForEachEntry(const std::string& path, int key_length, bool* ended, Take take) {
  const std::string bytes = suite_testing::ReadFile(path);
  const std::size_t length = static_cast<std::size_t>(records::SortKeyEntryLength(key_length));
  if (ended) *ended = false;
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) {
    const char* entry = bytes.data() + at;
    if (records::EntryRecordNumber(entry) == records::kEndRecordField) {
      if (ended) *ended = true;
      return;
    }
    take(entry);
  }
}

}  // namespace

std::vector<std::uint16_t> SortedRecordNumbers(const std::string& path, int key_length, bool* ended) {
  std::vector<std::uint16_t> out;
  ForEachEntry(path, key_length, ended, [&](const char* e) { out.push_back(records::EntryRecordNumber(e)); });
  return out;
}

std::vector<std::string> SortedKeys(const std::string& path, int key_length) {
  std::vector<std::string> out;
  ForEachEntry(path, key_length, nullptr,
               [&](const char* e) { out.emplace_back(records::EntryKey(e), static_cast<std::size_t>(key_length)); });
  return out;
}

}  // namespace utilities::recsort::testing
