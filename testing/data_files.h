// Data directories for tests: the whole suite's, or only the files a test
// needs, and records put in and read back through the DataManager.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace suite_testing {

// A new data directory as the suite makes one: every file of the default
// dictionary, empty. Throws when it cannot be made.
void MakeDataDirectory(const std::string& dir);

// Only the named files of the default dictionary, empty, with an index
// dictionary XQIDX that holds their entries and its own. Throws on a name
// the dictionary does not know or a file that cannot be made.
void MakeDataFiles(const std::string& dir, const std::vector<std::string>& names);

// Inserts the records into the file (throws when the file cannot be opened
// or a record is refused).
void InsertRecords(const std::string& dir, const std::string& name, const std::vector<std::string>& records);
// The file's records in key order.
std::vector<std::string> ReadRecords(const std::string& dir, const std::string& name);

// A record of `length` blanks with the texts at their 1-based positions.
std::string Record(int length, const std::map<int, std::string>& texts);

}  // namespace suite_testing
