// The record selection of a sort: the rules of the SelectionSpec text, each
// recognised by its keyword and off when its keyword is absent. A record is
// selected when every rule that is on passes.
//
//   "ONLY"    at the start: the byte at the position (characters 6-8) equals
//             character 11;
//   "<=@"     at p: the byte at the position (p+3 to p+5) is not above
//             character p+7;
//   "RANGE@"  at p, with the byte 254 at q: the bytes from the position
//             (p+6 to p+8) lie between the two halves of the text p+10 to
//             q-1 (off unless the halves are of one length);
//   "THE-A"   at p: key field f (the number from p+5 on; 0 means 1) is
//             upper-cased and loses a leading "THE " or "A ".
//
// Positions are 1-based; bytes compare unsigned. A record too short for a
// rule gives the bytes it has, so "ONLY" fails, "<=@" passes and "RANGE@"
// fails unless its low half is empty.
#pragma once

#include <string>
#include <string_view>

namespace utilities::recsort {

// A rule on one byte of the record ("ONLY", "<=@").
struct ByteRule {
  bool on = false;
  long position = 0;
  std::string character;  // one byte, or none when the text ends before it
};

struct RangeRule {
  bool on = false;
  long position = 0;
  std::string low, high;  // of one length
};

struct SelectionRules {
  ByteRule only;
  ByteRule at_most;
  RangeRule range;
  long article_field = 0;  // the "THE-A" key field, 0 when there is no such rule
};

// The decimal number a text begins with, as the selection rules read their
// numbers: blanks ignored, an optional sign, digits and a fraction, rounded
// to a whole number (halves to even); 0 when there is none. Kept within
// +-1e9, far beyond any record.
long LeadingNumber(std::string_view text);

// Throws SortRefused (recsort_request.h) for a rule that is on with a
// position below 1, and for a "RANGE@" whose end mark comes less than ten
// characters after it.
SelectionRules ParseSelectionSpec(std::string_view selection);

// Whether the record passes every rule that is on.
bool RecordSelected(const SelectionRules& rules, std::string_view record);

// The bytes of text from 1-based position pos, at most len of them; none
// past the end.
std::string_view Mid(std::string_view text, long pos, long len);

}  // namespace utilities::recsort
