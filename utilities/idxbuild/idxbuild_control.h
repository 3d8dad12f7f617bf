// The reindex control file: one logical data file name a line (a leading "*"
// for a file of the current directory), read into the KeySlotTable with each
// file's keys from the index dictionary XQIDX.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/index/key_slot.h"

namespace utilities::idxbuild {

struct Reindex;

// The dictionary record (379 bytes) of a logical name, or nothing.
using DictionaryLookup = std::function<std::optional<std::string>(const std::string& name)>;

struct ControlFileContent {
  platform::index::KeySlotTable slots;
  bool too_many_lines = false;  // lines were left when the 60 slots were used
};

// Reads the control file's text: each line upper-cased and trimmed, empty
// lines skipped, while fewer than 60 slots are used. Throws ReindexRefused:
// 124 for a name of more than 8 characters (a "*" in front not counted),
// 125 for a name the dictionary does not hold or that is no file name
// (letters, digits and $#&@!%_-~^ only), 122 for keys that cannot be
// indexed or that would need a slot beyond 60.
ControlFileContent ReadControlFileText(std::string_view text, const DictionaryLookup& lookup);

// The control file SortDataFile names: DataPath + name, but "ZANTOTRM.CTL"
// from the current directory. ReindexRefused (a bad file name) for a name
// that is not a plain file name.
std::string ControlFilePath(const Reindex& r);

// Reads the control file through XQIDX (open) into r.slots and
// r.too_many_lines; a name not in the dictionary leaves it in single quotes
// as the error report's file name.
void ReadReindexControlFile(Reindex& r);

}  // namespace utilities::idxbuild
