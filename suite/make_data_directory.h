// A new, empty data directory: the index dictionary XQIDX holding the
// default dictionary, every data file of the dictionary empty, each with the
// index of an empty file, and the reindex control files that list them (the
// suite's "XQREIDX.CTL" and one per module the rebuild's module chooser
// offers, "PBREIDX.CTL" ..., empty for the modules without files here).
#pragma once

#include <string>
#include <vector>

namespace suite {

// Makes `dir` (a host path; created when missing) an empty data directory.
// Returns "" when done, else what went wrong. A directory that already holds
// any of the data or index files is left untouched (nothing is overwritten).
std::string MakeDataDirectory(const std::string& dir);

// A reindex control file: its name and the logical names it lists.
struct ReindexControlFile {
  const char* name;
  std::vector<const char*> files;
};
// The control files a new data directory gets. Every dictionary file but
// XQIDX itself stands in exactly one of them (the dictionary is the rebuild's
// own source and is left out).
const std::vector<ReindexControlFile>& ReindexControlFiles();

// The host paths of a logical file's data and index file in `dir`.
std::string DataFilePath(const std::string& dir, const std::string& logical_name);
std::string IndexFilePath(const std::string& dir, const std::string& logical_name);

}  // namespace suite
