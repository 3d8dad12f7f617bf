/*
 * Converts between the 379-byte dictionary text and the key slots of a data file. XqidxRecord
 * keeps the raw bytes and decodes a field each time it is asked, nearly always through
 * DictionaryNumber. KeySlotsFromXqidx decodes a record, checks the resulting file spec and turns
 * it into slots; MakeXqidxRecord goes the other way, from a description to a record, and relies on
 * the same offsets.
 */
#include "platform/index/xqidx_record.h"

#include <cmath>
#include <cstdio>

#include "platform/index/key_sort.h"
#include "platform/program_error.h"

namespace platform::index {

namespace {

// Offsets are 0-based, one less than the positions in the header. Key number 80 starts at 39 + 4 *
// 79 = 355 and ends at 358, right before the conditions.
constexpr int kNameAt = 0;
constexpr int kLengthAt = 8;
constexpr int kFlagAt = 12;
constexpr int kDescriptionAt = 13;
constexpr int kDescriptionWidth = 25;
constexpr int kUpperCaseAt = 38;
constexpr int kKeyListAt = 39;
constexpr int kConditionsAt = 359;

// Pads with zeros on the left: 7 in width 4 gives "0007". A number that does not fit raises
// instead of being cut, since a cut one would read back as another value.
std::string Digits(long value, int width) {
  if (value < 0) throw ProgramError(kErrorInternal, "negative number in dictionary record");
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) > width)
    throw ProgramError(kErrorInternal, "number too wide for dictionary record");
  return std::string(width - text.size(), '0') + text;
}

// Overwrites exactly as many bytes as the text has, so the record keeps its length and the rest of
// the field keeps its blanks.
void PutText(std::string& bytes, int at, int width, const std::string& text) {
  if (static_cast<int>(text.size()) > width) throw ProgramError(kErrorInternal, "text too long for dictionary record");
  bytes.replace(at, text.size(), text);
}

[[noreturn]] void BadKeys(const std::string& why) { throw ProgramError(kErrorBadKeyDefinition, why); }

}  // namespace

// Parsing stops at the first character that does not fit, without an error: "12.5" gives 12,
// "2.75" gives 3, "-3" gives -3 and "AB" gives 0.
int DictionaryNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) value += (text[i] - '0') * scale;
  }
  const double rounded = std::nearbyint(value);  // default rounding: half to even
  return static_cast<int>(negative ? -rounded : rounded);
}

XqidxRecord::XqidxRecord(std::string bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() != static_cast<std::size_t>(kXqidxRecordLength))
    throw ProgramError(kErrorBadKeyDefinition, "dictionary record is not 379 bytes");
}

// Trailing zero bytes are dropped like blanks.
std::string XqidxRecord::Name() const {
  std::string name = bytes_.substr(kNameAt, 8);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

int XqidxRecord::RecordLength() const { return DictionaryNumber(std::string_view(bytes_).substr(kLengthAt, 4)); }
char XqidxRecord::Flag() const { return bytes_[kFlagAt]; }
std::string XqidxRecord::Description() const { return bytes_.substr(kDescriptionAt, kDescriptionWidth); }
bool XqidxRecord::UpperCase() const { return bytes_[kUpperCaseAt] == 'Y'; }

int XqidxRecord::KeyNumber(int i) const {
  if (i < 1 || i > kXqidxKeyNumbers) throw ProgramError(kErrorInternal, "key definition number out of range");
  return DictionaryNumber(std::string_view(bytes_).substr(kKeyListAt + 4 * (i - 1), 4));
}

std::vector<SegmentList> XqidxRecord::Keys() const {
  std::vector<SegmentList> keys;
  int i = 1;
  while (i <= kXqidxKeyNumbers) {
    const int count = KeyNumber(i++);
    if (count <= 0) break;
    if (count > kMaxSegmentsPerKey) BadKeys("a key with more than 10 segments");
    // i already stands on the first start, so the key's last number is i + 2 * count - 1. With the
    // count at number 78, one segment ends at 80 and fits; two would end at 82.
    if (i + 2 * count - 1 > kXqidxKeyNumbers) BadKeys("key definition list runs past its end");
    SegmentList key;
    for (int s = 0; s < count; ++s, i += 2) key.push_back(KeySegment{KeyNumber(i), KeyNumber(i + 1)});
    keys.push_back(std::move(key));
  }
  return keys;
}

ConditionTriples XqidxRecord::Conditions() const {
  ConditionTriples triples{};
  for (int t = 0; t < kConditionTriples; ++t) {
    const std::string_view field = std::string_view(bytes_).substr(kConditionsAt + 5 * t, 5);
    // Going through unsigned char keeps codes above 127 positive, so they are not taken for
    // control characters.
    const int character = static_cast<unsigned char>(field[1]);
    triples[t] = ConditionTriple{DictionaryNumber(field.substr(0, 1)), DictionaryNumber(field.substr(2, 3)),
                                 character <= 32 ? 0 : character};
  }
  return triples;
}

std::vector<KeySlot> KeySlotsFromXqidx(const XqidxRecord& record, const std::string& data_file_name,
                                       int slots_in_use) {
  const std::vector<SegmentList> keys = record.Keys();
  if (keys.empty()) BadKeys("no keys for " + record.Name());
  // Checked before any slot is built: with 58 slots in use, two more keys fit and three are
  // refused.
  if (slots_in_use + static_cast<int>(keys.size()) > kMaxKeySlots) BadKeys("keys beyond slot 60");
  const IndexFileSpec spec = MakeIndexFileSpec(record.RecordLength(), keys, record.Conditions(),
                                               record.UpperCase(), record.DictionaryFlag());
  if (std::string why = CheckIndexFileSpec(spec); !why.empty()) BadKeys(record.Name() + ": " + why);
  if (spec.key_width + 5 > kMaxSortEntryLength) BadKeys(record.Name() + ": key entries too wide for the sort");
  return SlotsFromFileSpec(spec, data_file_name, record.Description());
}

XqidxRecord MakeXqidxRecord(const XqidxDescription& d) {
  std::string bytes(kXqidxRecordLength, ' ');
  PutText(bytes, kNameAt, 8, d.name);
  PutText(bytes, kLengthAt, 4, Digits(d.record_length, 4));
  bytes[kFlagAt] = d.flag;
  PutText(bytes, kDescriptionAt, kDescriptionWidth, d.description);
  bytes[kUpperCaseAt] = d.upper_case ? 'Y' : 'N';
  std::vector<int> numbers;
  for (const SegmentList& key : d.keys) {
    numbers.push_back(static_cast<int>(key.size()));
    for (const KeySegment& s : key) {
      numbers.push_back(s.start);
      numbers.push_back(s.length);
    }
  }
  // A one-segment key takes three numbers, so 26 such keys (78 numbers) fit and 27 (81) do not.
  if (static_cast<int>(numbers.size()) > kXqidxKeyNumbers) BadKeys("key definition list too long");
  // The zeros filled in end the list for Keys(); a list of exactly 80 numbers has none and ends by
  // its length.
  numbers.resize(kXqidxKeyNumbers, 0);
  for (int i = 0; i < kXqidxKeyNumbers; ++i) PutText(bytes, kKeyListAt + 4 * i, 4, Digits(numbers[i], 4));
  for (int t = 0; t < kConditionTriples; ++t) {
    const XqidxCondition& c = d.conditions[t];
    const int at = kConditionsAt + 5 * t;
    PutText(bytes, at, 1, Digits(c.key_number, 1));
    bytes[at + 1] = c.character;
    PutText(bytes, at + 2, 3, Digits(c.position, 3));
  }
  return XqidxRecord(std::move(bytes));
}

}  // namespace platform::index
