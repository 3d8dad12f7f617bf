// Helpers for the index tests: data files built from record texts and byte
// strings from values. Directories and whole files come from testing/base.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace platform::index::testing {

// Records of `length` bytes concatenated; each text zero-padded.
std::string Records(const std::vector<std::string>& texts, int length);
// Bytes from a list of values 0..255.
std::string Bytes(std::initializer_list<int> values);
// The names of the files in a directory, sorted.
std::vector<std::string> FileNames(const std::string& directory);

}  // namespace platform::index::testing
