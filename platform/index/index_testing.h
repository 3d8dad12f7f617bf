// Helpers for the index tests: a temporary directory and whole-file I/O.
#pragma once

#include <string>
#include <vector>

#include "platform/index/index_format.h"

namespace platform::index::testing {

// A fresh directory, removed with its files when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The directory with a trailing "/".
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
// Records of `length` bytes concatenated; each text zero-padded.
std::string Records(const std::vector<std::string>& texts, int length);
// Bytes from a list of values 0..255.
std::string Bytes(std::initializer_list<int> values);

}  // namespace platform::index::testing
