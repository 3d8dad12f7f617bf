// The per-file driver of the rebuild: every slot of the KeySlotTable in
// turn, each data file's index built again (after a purge of its empty
// records when it is marked for one) while the file is held.
//
// A data file holds whole records. One whose length is not a whole number of
// records (or that is empty) is made whole on the way: a partial last record
// holding any byte other than 0 is completed with zero bytes and kept, one
// holding nothing is cut; the screen says which. So no live record is lost,
// and the DataManager, which refuses a file of a partial record, opens the
// rebuilt pair.
#pragma once

#include <cstdint>
#include <string>

#include "utilities/idxbuild/idxbuild.h"
#include "utilities/idxbuild/idxbuild_files.h"

namespace utilities::idxbuild {

// Methods 3 and 4: the selection grid first (Esc rebuilds nothing); then
// every file of the table, the run stopping after a file when Esc was typed.
void ReindexFiles(Reindex& r);

// The per-file names of slot i (0-based) of the table.
ReindexFileNames SetIndexFileNames(const Reindex& r, std::size_t slot);

// What became of a data file copied into a new one.
struct NewDataFile {
  std::uint32_t records = 0;  // records in the new file
  std::uint32_t dropped = 0;  // empty records left out
  enum class Tail { kWhole, kCompleted, kCut } tail = Tail::kWhole;
  bool made_empty_record = false;  // nothing was left: one empty record written
};

// Copies the records of `from` into a new file `to` (replaced when there),
// leaving out the empty ones when `drop_empty`, making a partial last record
// whole as above, and writing one empty record when nothing else is left.
// Synced.
NewDataFile WriteNewDataFile(const std::string& from, const std::string& to, int record_length, bool drop_empty);

}  // namespace utilities::idxbuild
