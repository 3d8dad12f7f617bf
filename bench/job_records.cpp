/*
 * Builds blank-padded JOB records of fixed length and reads or overwrites their fields by 1-based
 * position. MakeJobRecords seeds one generator and passes it through every helper, so the order of
 * the draws decides each byte of the result. Fields are written through PutField, which keeps the
 * record's length.
 */
#include "bench/job_records.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace bench {
namespace {

// 1-based field positions of the JOB layout that the generator fills.
constexpr int kDescriptionPosition = 12, kDescriptionLength = 44;
constexpr int kTitle1Position = 56, kTitleLength = 50;
constexpr int kTitle2Position = 106;
constexpr int kStatusPosition = 227;

constexpr int kClientCount = 400;  // with job numbers 0001-9999: ~4 million keys
constexpr int kExecutiveCount = 40;

// Text is cut or padded to exactly `length`, so later fields never shift: "E7" at position 9,
// length 3, puts "E7 " at offsets 8 to 10.
void PutField(std::string& record, int position, int length, const std::string& text) {
  std::string field = text.substr(0, length);
  field.resize(length, ' ');
  record.replace(position - 1, length, field);
}

std::string KeyText(int client, int job) {
  char text[16];
  std::snprintf(text, sizeof text, "C%03d%04d", client, job);
  return text;
}

std::string RandomKey(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> client(0, kClientCount - 1);
  std::uniform_int_distribution<int> job(1, 9999);
  return KeyText(client(rng), job(rng));
}

std::string RandomExecutive(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> executive(1, kExecutiveCount);
  char text[8];
  std::snprintf(text, sizeof text, "E%02d", executive(rng));
  return text;
}

// A word and its blank add at most 10 characters, so the text stays shorter than `length`: for 44,
// the last word starts at size 33 or less and ends by 43.
std::string RandomWords(std::mt19937_64& rng, int length) {
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::uniform_int_distribution<int> word(3, 9);
  std::string text;
  while (static_cast<int>(text.size()) < length - 10) {
    int n = word(rng);
    for (int i = 0; i < n; ++i) text += static_cast<char>(letter(rng));
    text += ' ';
  }
  return text;
}

}  // namespace

std::string JobKey(const std::string& record) {
  return record.substr(kJobKeyPosition - 1, kJobKeyLength);
}

std::string JobExecutive(const std::string& record) {
  return record.substr(kJobExecutivePosition - 1, kJobExecutiveLength);
}

void SetJobExecutive(std::string& record, const std::string& executive) {
  PutField(record, kJobExecutivePosition, kJobExecutiveLength, executive);
}

void SetJobDescription(std::string& record, const std::string& text) {
  PutField(record, kDescriptionPosition, kDescriptionLength, text);
}

std::string MakeJobRecord(const std::string& key, std::mt19937_64& rng) {
  std::string record(kJobRecordLength, ' ');
  PutField(record, kJobKeyPosition, kJobKeyLength, key);
  // Each field draws from `rng` in its own statement; reordering them changes the records a seed
  // gives.
  PutField(record, kJobExecutivePosition, kJobExecutiveLength, RandomExecutive(rng));
  PutField(record, kDescriptionPosition, kDescriptionLength, RandomWords(rng, kDescriptionLength));
  PutField(record, kTitle1Position, kTitleLength, RandomWords(rng, kTitleLength));
  PutField(record, kTitle2Position, kTitleLength, RandomWords(rng, kTitleLength));
  PutField(record, kStatusPosition, 1, "B");
  return record;
}

void AddToDigest(std::uint64_t& digest, const std::string& bytes) {
  if (digest == 0) digest = 1469598103934665603ull;
  // Unsigned bytes keep values above 127 from sign-extending into the digest's upper bits.
  for (unsigned char byte : bytes) digest = (digest ^ byte) * 1099511628211ull;
}

JobRecordSet MakeJobRecords(std::size_t count, std::size_t spare, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::unordered_set<std::string> used;
  // Draws again on a duplicate; `count` plus `spare` must not exceed the 400 * 9999 = 3,999,600
  // possible keys, or this never returns.
  auto fresh_key = [&] {
    for (;;) {
      std::string key = RandomKey(rng);
      if (used.insert(key).second) return key;
    }
  };
  JobRecordSet set;
  set.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) set.records.push_back(MakeJobRecord(fresh_key(), rng));
  set.spare_keys.reserve(spare);
  // Drawn after all records, so `spare` does not affect them.
  for (std::size_t i = 0; i < spare; ++i) set.spare_keys.push_back(fresh_key());
  return set;
}

}  // namespace bench
