// A reader that validates a whole index file: the header decodes, every
// block reached is in range and of the kind its place needs, all leaves lie
// at one depth, entries ascend (key bytes, then record number, unsigned),
// each upper entry holds the last key of its child, the free-record chain
// ends without a cycle, and every record number is within N.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/index/index_format.h"

namespace platform::index {

struct IndexCheckOptions {
  // Walk the tree and the free-record chain; false checks the header and
  // the root block only (the cheap check at open).
  bool walk = true;
  // Also hold the file to the exact layout a rebuild writes: header values,
  // free-record blocks from record 2 in ascending order, leaf blocks and
  // upper levels in file order, no block left over.
  bool rebuild_layout = false;
};

struct IndexCheckResult {
  bool ok = false;
  std::string error;            // why not, when !ok
  IndexHeader header;           // valid when the header decoded
  std::uint32_t blocks = 0;     // records in the file
  int depth = 0;                // levels from the root to the leaves (1 = root is a leaf)
  std::uint32_t leaf_entries = 0;
  std::uint32_t free_records = 0;
};

// Visits leaf entries in order while checking (may be empty).
using LeafVisitor = std::function<void(const IndexEntry&)>;

IndexCheckResult CheckIndexImage(std::string_view image, const IndexCheckOptions& options = {},
                                 const LeafVisitor& visit = {});
// Reads the file and checks it; a file that cannot be read is reported as
// not ok, with the reason.
IndexCheckResult CheckIndexFile(const std::string& path, const IndexCheckOptions& options = {},
                                const LeafVisitor& visit = {});

// All leaf entries of a valid index in order, end entries included.
Decoded<std::vector<IndexEntry>> ListLeafEntries(const std::string& path);
// The free-record numbers of a valid index in chain order.
Decoded<std::vector<std::uint16_t>> ListFreeRecords(const std::string& path);

}  // namespace platform::index
