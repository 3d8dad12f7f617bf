// The sort key of a record: the key fields' bytes one after another, each
// field exactly its length (a field running past the end of the record is
// made up with blanks). The "THE-A" field is upper-cased and loses one
// leading article: a field beginning "THE " is taken again four bytes
// further on, one beginning "A " two bytes further on, keeping its length,
// so it ends with the bytes that follow it in the record.
#pragma once

#include <string_view>

#include "utilities/recsort/recsort_request.h"

namespace utilities::recsort {

// Writes the key of `record` to out, request.key_length bytes.
void BuildKey(const SortRequest& request, std::string_view record, char* out);

}  // namespace utilities::recsort
