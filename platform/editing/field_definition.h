// The run-time view of one form field: the ten integers and four texts of a
// field definition, as the editing services receive them. The form engine
// keeps its field tables as a vector of these, indexed from 1 (element 0 is
// unused) so that field numbers read as they do on the screen.
#pragma once

#include <string>
#include <vector>

namespace platform::editing {

// Field types.
inline constexpr int kTypeText = 1;
inline constexpr int kTypeNumber = 2;
inline constexpr int kTypeMonth = 3;
inline constexpr int kTypeDay = 4;
inline constexpr int kTypeYear = 5;
inline constexpr int kTypeDisplayOnly = 6;
inline constexpr int kTypeMonthStamp = 7;
inline constexpr int kTypeDayStamp = 8;
inline constexpr int kTypeYearStamp = 9;
inline constexpr int kTypeHourStamp = 10;
inline constexpr int kTypeMinuteStamp = 11;

// Types the field editor hands to the line editor: the text, number and
// date-part types, and any value outside 1 to 11 (edited like a text).
inline bool IsEditedType(int type) {
  return type <= kTypeYear || type > kTypeMinuteStamp;
}

// The top value: a High of one byte 255 means "no upper limit".
inline const std::string kTopValue(1, '\xff');

struct FieldDefinition {
  int Page = 0;
  int Type = kTypeText;
  int Length = 1;
  int Row = 0;     // 0 = never displayed
  int Column = 1;
  int Required = 0;
  int Decimals = 0;
  int UpperCase = 0;
  int ZeroFill = 0;
  int RightJustify = 0;
  std::string Default;
  std::string Low;
  std::string High;
  std::string ValidValues;  // prepared: entries each followed by the byte 0
};

// Fields 1..n at indices 1..n.
using FieldTable = std::vector<FieldDefinition>;

}  // namespace platform::editing
