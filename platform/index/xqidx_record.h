// The index dictionary record (logical file "XQIDX", keyed by its name
// field): how each data file of the suite is keyed. 379 bytes of text:
//    1-  8  logical data file name, blank-padded (the key)
//    9- 12  record length, decimal
//   13      flag: "Y" clears the dictionary flag
//   14- 38  description
//   39      "Y" = key entries upper-cased
//   40-359  key definition list: 80 numbers of 4 digits; per key its segment
//           count, then (start, length) pairs; a count <= 0 ends the list
//  360-379  four condition triples of 5 characters: key number (1 digit),
//           character (1), position (3 digits)
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/index/index_format.h"
#include "platform/index/key_slot.h"

namespace platform::index {

inline constexpr int kXqidxRecordLength = 379;
inline constexpr int kXqidxKeyNumbers = 80;

// A number of the dictionary text by its decimal value: leading blanks, a
// sign, digits and a fraction; no digits reads as 0; rounded half to even.
int DictionaryNumber(std::string_view text);

// Typed view of one dictionary record (positions 1-based as above).
class XqidxRecord {
 public:
  // Program error 122 unless the bytes are 379 long.
  explicit XqidxRecord(std::string bytes);

  const std::string& bytes() const { return bytes_; }
  std::string Name() const;             // 1-8, trailing blanks removed
  int RecordLength() const;             // 9-12
  char Flag() const;                    // 13
  std::string Description() const;      // 14-38 as stored
  bool UpperCase() const;               // 39 == "Y"
  bool DictionaryFlag() const { return Flag() != 'Y'; }
  // Number i (1..80) of the key definition list.
  int KeyNumber(int i) const;
  // The key definition list as segment lists; program error 122 when a key
  // has more than 10 segments or the list runs past its 80 numbers.
  std::vector<SegmentList> Keys() const;
  // The four triples as the rebuild keeps them: key number and position by
  // their value, the character by its code, 0 when the dictionary holds a
  // blank or a control character (code 32 or less), as every index
  // written elsewhere stores it.
  ConditionTriples Conditions() const;

 private:
  std::string bytes_;
};

// The slots of one data file from its dictionary record (what the rebuild's
// dictionary step stores). slots_in_use: slots of the table already filled;
// program error 122 when a key has more than 10 segments, when the file's
// keys would need a slot beyond 60, or when the keys cannot be indexed (no
// key, a segment outside the record, a key of 125 bytes or more, too wide
// for two entries a block and for the key sort).
std::vector<KeySlot> KeySlotsFromXqidx(const XqidxRecord& record, const std::string& data_file_name,
                                       int slots_in_use = 0);

// A readable description of a dictionary record, for writing the default
// dictionary in code.
struct XqidxCondition {
  int key_number = 0;  // 0 = not in use
  char character = ' ';
  int position = 0;
};

struct XqidxDescription {
  std::string name;          // up to 8
  int record_length = 0;     // up to 9999
  char flag = ' ';
  std::string description;   // up to 25
  bool upper_case = false;
  std::vector<SegmentList> keys;
  std::array<XqidxCondition, kConditionTriples> conditions{};
};

// Program error 122 when the keys do not fit the key definition list, 51
// when another field does not fit its place.
XqidxRecord MakeXqidxRecord(const XqidxDescription& description);

}  // namespace platform::index
