// Synthetic JOB records for the benchmark: 292 bytes each, blank-padded text
// fields, key 0 = client code + job number (positions 1-8), key 1 = account
// executive (positions 9-11). Generated from a fixed seed so every run and
// both engines see the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline constexpr int kJobRecordLength = 292;
inline constexpr int kJobKeyPosition = 1;        // client code + job number
inline constexpr int kJobKeyLength = 8;
inline constexpr int kJobExecutivePosition = 9;  // second key
inline constexpr int kJobExecutiveLength = 3;

// Field access by 1-based position, as the record layout is written.
std::string JobKey(const std::string& record);
std::string JobExecutive(const std::string& record);
void SetJobExecutive(std::string& record, const std::string& executive);
void SetJobDescription(std::string& record, const std::string& text);

struct JobRecordSet {
  std::vector<std::string> records;     // in data-file order (not key order)
  std::vector<std::string> spare_keys;  // keys absent from records, for inserts
};

// `count` records with distinct keys in random file order, and `spare` further
// distinct keys that none of them has.
JobRecordSet MakeJobRecords(std::size_t count, std::size_t spare, std::uint64_t seed);

// Folds `bytes` into a running FNV-1a digest (start from 0), to compare what
// two engines hold without keeping it all.
void AddToDigest(std::uint64_t& digest, const std::string& bytes);

// One record with the given key; the other fields drawn from `rng`.
std::string MakeJobRecord(const std::string& key, std::mt19937_64& rng);

}  // namespace bench
