// The SortRequest: the ChainArea slots the record sort reads at its start
// (SortDataFile, SortRecordLength, SortKeyCount, SortKeyStarts,
// SortKeyLengths, SortOutputFile, SelectionSpec, RunStatus), read and
// checked as one value before the sort touches any file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/chain_area.h"
#include "frame/frame.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "utilities/recsort/recsort_selection.h"

namespace utilities::recsort {

// A request that is refused before anything is written: the program error
// and the words the operator is shown for it.
class SortRefused : public platform::ProgramError {
 public:
  SortRefused(int number, std::string message) : ProgramError(number, message), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A request the sort cannot carry out as given (a position below 1, a key
// of a length the files cannot hold).
inline constexpr int kErrorBadSortRequest = 5;
// A data file of more records than the record number field can name.
inline constexpr int kErrorTooManyRecords = 163;
inline constexpr int kMaxKeyFields = 15;
// The total key length; an entry of it plus the record number field must
// stay a 16-bit record length for the readers of the sorted key file.
inline constexpr int kMaxKeyLength = 32765;

struct KeyField {
  long start = 0;  // 1-based position in the record
  int length = 0;
};

struct SortRequest {
  std::string data_file;    // SortDataFile, under DataPath
  int record_length = 0;    // SortRecordLength
  std::vector<KeyField> fields;
  int key_length = 0;       // the sum of the field lengths
  std::string output_file;  // SortOutputFile, under DataPath
  bool copy_records = false;  // RunStatus non-zero at the start
  SelectionRules selection;
};

// The request in the chain. Throws SortRefused for a record length below 1,
// a key count outside 0 to 15, key starts missing from SortKeyStarts, a key
// field starting below position 1 or of a negative length, a total key
// length above kMaxKeyLength, and the selection text's own faults.
SortRequest ReadSortRequest(const frame::ChainArea& chain);

// The file names of the request come from outside: the data file must lie
// inside the data directory, and the output must be this station's sorted
// key file (or the company's own "SORTKEY." + CompanyCode in DataPath), so
// that no request can make the sort delete or replace any other file.
// Throws SortRefused (platform::kErrorBadFileName).
void CheckSortFileNames(const frame::Frame& f, const SortRequest& request);

}  // namespace utilities::recsort
