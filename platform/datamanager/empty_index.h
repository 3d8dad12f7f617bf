// The index of a data file that holds one empty record, as a rebuild of such
// a file writes it: header, one free-record block listing record 1, the leaf
// level with the end entries of every key, and the upper levels.
#pragma once

#include <string>

#include "platform/index/index_format.h"

namespace platform::datamanager {

std::string EmptyFileIndex(const index::IndexFileSpec& spec);

}  // namespace platform::datamanager
