// The sort request comes from the ChainArea, written by another program:
// any slot values are either refused (SortRefused) or give a request whose
// rules name only positions from 1 on, whose key is the sum of its fields,
// and whose selection and key can be taken from any record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "utilities/recsort/recsort_key.h"
#include "utilities/recsort/recsort_request.h"
#include "utilities/recsort/recsort_selection.h"

namespace {

// Takes bytes from the front of the input.
struct Input {
  std::string_view rest;
  std::uint8_t Byte() {
    if (rest.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest[0]);
    rest.remove_prefix(1);
    return b;
  }
  std::int16_t Int16() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
  std::string Text() {
    const std::size_t n = std::min<std::size_t>(Byte(), rest.size());
    std::string t(rest.substr(0, n));
    rest.remove_prefix(n);
    return t;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace utilities::recsort;
  Input in{std::string_view(reinterpret_cast<const char*>(data), size)};
  frame::Frame f;
  f.CompanyCode = "DEM";
  frame::ChainArea& c = f.chain;
  c.DataPath = "/data/";
  c.SortRecordLength = static_cast<std::int16_t>(in.Byte() % 64 - 2);
  c.SortKeyCount = static_cast<std::int16_t>(in.Byte() % 18 - 1);
  for (int i = 1; i <= 15; ++i) c.SortKeyLengths[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(in.Byte() % 40 - 1);
  if (in.Byte() & 1) c.SortKeyLengths[1] = in.Int16();
  c.SortKeyStarts = in.Text();
  c.SortDataFile = in.Text();
  c.SortOutputFile = in.Text();
  c.SelectionSpec = in.Text();
  const std::string record(in.rest);

  SortRequest r;
  try {
    r = ReadSortRequest(c);
  } catch (const SortRefused&) {
    return 0;
  }
  long total = 0;
  for (const KeyField& field : r.fields) {
    if (field.start < 1 || field.length < 0) std::abort();
    total += field.length;
  }
  if (total != r.key_length || r.key_length > kMaxKeyLength || r.record_length < 1) std::abort();
  const SelectionRules& s = r.selection;
  if ((s.only.on && s.only.position < 1) || (s.at_most.on && s.at_most.position < 1) ||
      (s.range.on && (s.range.position < 1 || s.range.low.size() != s.range.high.size()))) {
    std::abort();
  }
  try {
    CheckSortFileNames(f, r);
  } catch (const SortRefused&) {
  }
  (void)RecordSelected(s, record);
  std::string key(static_cast<std::size_t>(r.key_length) + 1, '\x5A');
  BuildKey(r, record, key.data());
  if (key.back() != '\x5A') std::abort();  // exactly the key's length written
  return 0;
}
