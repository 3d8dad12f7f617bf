/*
 * Turns the chain's sort slots into one checked SortRequest, then checks the file names in it
 * against the frame. Both steps report by throwing SortRefused, so a caller gets a whole request
 * or none. The names are checked second because they are taken from the finished request and
 * compared with the frame's station and company.
 */
#include "utilities/recsort/recsort_request.h"

#include <string>

#include "frame/station_files.h"
#include "platform/little_endian.h"

namespace utilities::recsort {
namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw SortRefused(kErrorBadSortRequest, "Sort refused: " + what + ".");
}

// Field i's start: a 2-byte little-endian signed integer at characters
// 2i-1 and 2i.
long KeyStart(const std::string& starts, int i) { return platform::GetI16(starts, static_cast<std::size_t>(2 * i - 2)); }

}  // namespace

SortRequest ReadSortRequest(const frame::ChainArea& chain) {
  SortRequest r;
  r.data_file = chain.SortDataFile;
  r.record_length = chain.SortRecordLength;
  if (r.record_length < 1) Refuse("the record length is " + std::to_string(r.record_length));
  const int count = chain.SortKeyCount;
  if (count < 0 || count > kMaxKeyFields) Refuse(std::to_string(count) + " key fields (at most 15)");
  // KeyStart reads two bytes per field, so this check must come before the loop: two fields need 4
  // bytes, 15 need 30.
  if (chain.SortKeyStarts.size() < static_cast<std::size_t>(2 * count)) Refuse("the key starts are missing");
  long total = 0;
  for (int i = 1; i <= count; ++i) {
    // Lengths are indexed from 1, so field 1 pairs SortKeyLengths[1] with the first two bytes of
    // the starts; element 0 is not read.
    const KeyField field{KeyStart(chain.SortKeyStarts, i), chain.SortKeyLengths[static_cast<std::size_t>(i)]};
    if (field.start < 1) Refuse("key field " + std::to_string(i) + " starts at position " + std::to_string(field.start));
    if (field.length < 0) Refuse("key field " + std::to_string(i) + " has the length " + std::to_string(field.length));
    total += field.length;
    r.fields.push_back(field);
  }
  // The limit is on the sum: two fields of 20000 bytes make 40000 and are refused together.
  if (total > kMaxKeyLength) Refuse("the key is " + std::to_string(total) + " bytes long (at most 32765)");
  r.key_length = static_cast<int>(total);
  r.output_file = chain.SortOutputFile;
  r.copy_records = chain.RunStatus != 0;
  r.selection = ParseSelectionSpec(chain.SelectionSpec);
  return r;
}

void CheckSortFileNames(const frame::Frame& f, const SortRequest& request) {
  if (!frame::NamesFileInDataDirectory(f, request.data_file)) {
    throw SortRefused(platform::kErrorBadFileName,
                      "Sort refused: the data file \"" + request.data_file + "\" is not in the data directory.");
  }
  const bool station_file = request.output_file == frame::SortKeyFileName(f);
  const bool company_file = request.output_file == "SORTKEY." + f.CompanyCode;
  // A matching name is not enough, since the DataPath it is joined to also comes from the chain.
  if (!(station_file || company_file) || !frame::NamesFileInDataDirectory(f, request.output_file)) {
    throw SortRefused(platform::kErrorBadFileName, "Sort refused: \"" + request.output_file +
                                                 "\" is not this station's sorted key file.");
  }
}

}  // namespace utilities::recsort
