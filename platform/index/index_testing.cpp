/*
 * Builds data-file images, byte strings and sorted directory listings for the index tests to
 * compare against.
 */
#include "platform/index/index_testing.h"

#include <algorithm>
#include <filesystem>

namespace platform::index::testing {

std::string Records(const std::vector<std::string>& texts, int length) {
  std::string bytes;
  for (std::string t : texts) {
    // Longer texts are cut as well as shorter ones padded, so records stay aligned.
    t.resize(static_cast<std::size_t>(length), '\0');
    bytes += t;
  }
  return bytes;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(directory)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform::index::testing
