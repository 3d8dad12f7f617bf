// The field checks and steps the form engine asks of the run-time: the list
// of valid values, date parts, value normalisation, the day-first column
// exchange and the next-field rule. Plain arguments only: the field table,
// the field values (both indexed from 1) and the edit text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/editing/field_definition.h"

namespace platform::editing {

// Turns a ValidValues text into entries: fixed-width pieces of `length`
// characters written one after another without separators (the same form a
// report definition file uses), each blank-padded to `length` and followed by
// the byte 0. An empty text gives an empty list (any value allowed).
std::string ValidListService(std::string_view raw, int length);

// True when `text`, blank-padded or cut to `length`, equals one whole entry
// of a prepared list. A value is never matched inside a longer entry.
bool IsValidListMember(std::string_view prepared, std::string_view text, int length);

// Checks one date part (type 3 month 01-12, 4 day, 5 two-digit year) and
// normalises it to two digits with a leading zero. A blank value passes (the
// required test is the caller's). The day is checked against the month of the
// same date (the nearest month field within two places, from `values`),
// February allowing the 29th only when the date's year is divisible by 4;
// with no month known any day 01-31 passes. Returns 0 valid, 1 not valid.
int DateCheckService(int field, int edit_type, const FieldTable& fields,
                     const std::vector<std::string>& values, std::string& edit_text, int& edit_length);

// Normalises and checks a text (type 1) or number (types 2, and 3-5 while
// search criteria are entered). Numbers: optional sign, digits, at most one
// point; more than `decimals` decimal places are rounded half up to that
// many; with decimals > 0 the value is written with exactly that many places. RightJustify justifies to `length`;
// ZeroFill then fills the leading blanks with zeros (after a sign). A text
// is justified and filled the same way only when it is made of digits; any
// other text is left as typed. A value that does not fit `length` is
// refused. Returns 0 valid, 1 not valid.
int ValueCheckService(int edit_type, std::string& edit_text, int decimals, int& edit_length,
                      bool right_justify, int length, bool zero_fill);

// The numeric value of a field text, 0 for a text that is not a number.
double NumericValue(std::string_view text);

// Day-first date order: for every month field directly followed by its day
// field (types 3/4 or the stamps 7/8) the two columns change places, so the
// day stands first on the screen. Field numbers and record positions do not
// change. position1/position2 become 2 and 1: the edit order of the pair.
void DateOrderService(int& position1, int& position2, FieldTable& fields);

// The order in which a pass visits fields 1..field_count: in day-first order
// each month-day pair is visited day first.
std::vector<int> FieldVisitOrder(bool day_first, const FieldTable& fields, int field_count);

// Exit keys as the line editor reports them.
inline constexpr int kExitNext = 0;      // Enter, Down: the next field
inline constexpr int kExitPrevious = 1;  // Up, Shift-Tab: the previous field
inline constexpr int kExitFirst = 2;     // Home at the first character: the first field
inline constexpr int kExitSkipToEnd = 3; // F9
inline constexpr int kExitPageDown = 4;  // PgDn
inline constexpr int kExitPageUp = 5;    // PgUp
inline constexpr int kExitRestOfRow = 6; // Tab: the rest of the row

// The field after `current` for an exit key. Forward keys (0, 3, 4, 6) take
// the next field in visit order (field_count + 1 past the last); 1 and 2 go
// back to the previous / the first editable field (never below a valid
// field); 5 goes to the first editable field of the page before the current
// one (page 0 stays on page 0). Types 6-11 are not edited and are never the
// target of a backward move.
int NextFieldService(int exit_key, bool day_first, int field_count, int current,
                     const FieldTable& fields, int current_page, bool search_entry);

}  // namespace platform::editing
