/*
 * Turns key descriptions into 379-byte dictionary records with MakeXqidxRecord, then reads them
 * back through XqidxRecord's accessors and through KeySlotsFromXqidx, whose slots
 * FileSpecFromSlots joins into one file spec. Expected values are literal bytes and numbers, so a
 * change in the layout shows up here. Refused definitions are checked by their program error
 * number, with 0 standing for no error.
 */
#include "platform/index/xqidx_record.h"

#include <gtest/gtest.h>

#include "platform/program_error.h"
#include "platform/program_error_testing.h"

namespace platform::index {
namespace {

// The description most tests start from; expected bytes, slot counts and widths below depend on
// its values. Its three keys are 6, 12 and 30 bytes wide.
XqidxDescription JobDescription() {
  XqidxDescription d;
  d.name = "JOB";
  d.record_length = 512;
  d.flag = ' ';
  d.description = "Job master";
  d.upper_case = true;
  // One list per key, one {start, length} pair per segment, with starts counted from 1. The second
  // key joins bytes 7-12 and 1-6.
  d.keys = {{{1, 6}}, {{7, 6}, {1, 6}}, {{20, 30}}};
  // The order here is key, character, position; ConditionTriple, read back below, puts the
  // position before the character.
  d.conditions[0] = {2, 'A', 300};
  d.conditions[1] = {1, ' ', 12};
  return d;
}

using platform::testing::ErrorOf;

TEST(DictionaryNumber, ReadsLikeTheDictionaryDoes) {
  // Reading stops at the first character that is no part of a number, so "12AB" gives 12 and "X1"
  // gives 0. Halves go to the even neighbour: 2.5 to 2, but 3.5 to 4.
  const std::pair<const char*, int> cases[] = {{"0012", 12}, {"  12", 12}, {"    ", 0}, {"", 0}, {"12AB", 12},
                                               {"2.5", 2},   {"3.5", 4},   {"-1", -1},  {" -07", -7}, {"X1", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(DictionaryNumber(text), value) << text;
}

TEST(XqidxRecord, FieldsFromTheBytes) {
  const XqidxRecord r = MakeXqidxRecord(JobDescription());
  const std::string& b = r.bytes();
  ASSERT_EQ(b.size(), 379u);
  // Name padded to 8 characters, record length in 4 digits, then the flag.
  EXPECT_EQ(b.substr(0, 13), "JOB     0512 ");
  // The key list starts at 39 as four-digit numbers: one segment, start 1, length 6. Its 80
  // numbers end at 359, where the conditions begin.
  EXPECT_EQ(b.substr(39, 12), "000100010006");
  // Five characters per condition: key digit, character, three-digit position. The blank in "1
  // 012" is the second condition's character.
  EXPECT_EQ(b.substr(359, 10), "2A3001 012");
  EXPECT_EQ(r.Name(), "JOB");
  EXPECT_EQ(r.RecordLength(), 512);
  EXPECT_TRUE(r.DictionaryFlag());
  EXPECT_TRUE(r.UpperCase());
  EXPECT_EQ(r.Description(), "Job master               ");
  EXPECT_EQ(r.Keys(), JobDescription().keys);
  // The character by its code; a blank (and an unused triple's) is 0.
  EXPECT_EQ(r.Conditions()[0], (ConditionTriple{2, 300, 'A'}));
  EXPECT_EQ(r.Conditions()[1], (ConditionTriple{1, 12, 0}));
  EXPECT_EQ(r.Conditions()[2], (ConditionTriple{0, 0, 0}));
}

// A condition's character of code 32 or less is stored as 0: a key
// conditional on a blank is made for a record with a zero byte there, not
// for one with a blank there.
TEST(XqidxRecord, ConditionCharactersUpToABlankAreZero) {
  XqidxDescription d;
  d.name = "BLANKS";
  d.record_length = 4;
  d.keys = {{{1, 2}}, {{3, 2}}};
  for (const auto& [character, stored] :
       {std::pair<char, int>{' ', 0}, {'\x1F', 0}, {'\x01', 0}, {'!', 33}, {'\xFF', 255}}) {
    d.conditions[0] = XqidxCondition{1, character, 4};
    EXPECT_EQ(MakeXqidxRecord(d).Conditions()[0].character, stored) << int(character);
  }
  d.conditions[0] = XqidxCondition{1, ' ', 4};
  // The round trip through record and slots matters: the blank becomes 0 in the record, and the
  // spec built from it then compares with 0.
  const std::vector<KeySlot> slots = KeySlotsFromXqidx(MakeXqidxRecord(d), "BLANKS.DAT");
  const IndexFileSpec spec = FileSpecFromSlots(slots, 0);
  // The length is given because the string would otherwise end before its zero byte, which is the
  // fourth byte the condition looks at.
  EXPECT_TRUE(KeyApplies(spec, 1, std::string("ABC\0", 4)));
  EXPECT_FALSE(KeyApplies(spec, 1, std::string("ABC ", 4)));
}

TEST(XqidxRecord, SlotsOfAFile) {
  const std::vector<KeySlot> slots = KeySlotsFromXqidx(MakeXqidxRecord(JobDescription()), "JOB.DAT", 5);
  ASSERT_EQ(slots.size(), 3u);
  // The main slot holds minus the number of slots that follow it, here -2 for three keys; a file
  // with a single key has 0 instead.
  EXPECT_EQ(slots[0].continuation_count, -2);
  EXPECT_EQ(slots[1].continuation_count, 1);
  EXPECT_EQ(slots[2].continuation_count, 1);
  for (int n = 0; n < 3; ++n) {
    // All three slots share one width: the longest key, 30, plus one character for the key-number
    // prefix.
    EXPECT_EQ(slots[n].key_width, 31);
    EXPECT_EQ(slots[n].key_prefix, std::string(1, static_cast<char>('0' + n)));
    EXPECT_EQ(slots[n].data_file_name, "JOB.DAT");
    EXPECT_EQ(slots[n].record_length, 512);
  }
  EXPECT_EQ(slots[1].segments, (SegmentList{{7, 6}, {1, 6}}));
  EXPECT_EQ(slots[0].conditions[0].key_number, 2);
  EXPECT_EQ(slots[1].conditions[0].key_number, 0);  // kept on the main slot only
  const IndexFileSpec spec = FileSpecFromSlots(slots, 0);
  EXPECT_EQ(spec.KeyCount(), 3);
  EXPECT_TRUE(spec.upper_case);

  XqidxDescription one = JobDescription();
  one.keys = {{{1, 6}, {9, 2}}};
  // A blank flag reads as true in the test above; 'Y' reads as false.
  one.flag = 'Y';
  const std::vector<KeySlot> single = KeySlotsFromXqidx(MakeXqidxRecord(one), "JOB.DAT");
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].continuation_count, 0);
  // 6 + 2 bytes, with nothing added: a single key needs no number in front to tell it from others.
  EXPECT_EQ(single[0].key_width, 8);
  EXPECT_EQ(single[0].key_prefix, "");
  EXPECT_FALSE(single[0].dictionary_flag);
}

TEST(XqidxRecord, KeyDefinitionErrorsAre122) {
  XqidxDescription d = JobDescription();
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT", 57); }), 0);   // slots 58-60
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT", 58); }), 122);  // slot 61
  // Eleven segments take 1 + 22 = 23 of the 80 numbers and are 11 bytes wide, so it is the segment
  // count that is refused.
  d.keys = {SegmentList(11, KeySegment{1, 1})};
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 122);
  d.keys = {};
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 122);
  // The segment would cover bytes 510 to 515.
  d.keys = {{{510, 6}}};  // past the 512-byte record
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 122);
  // Key widths: 124 is the widest an index block and the key sort take.
  d.keys = {{{1, 124}}};
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 0);
  d.keys = {{{1, 125}}};
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 122);
  d.keys = {{{1, 123}}, {{2, 1}}};  // 123 + the key-number prefix
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 0);
  // 124 passes as a lone key above, but a second key brings in the prefix and makes it 125.
  d.keys = {{{1, 124}}, {{2, 1}}};
  EXPECT_EQ(ErrorOf([&] { KeySlotsFromXqidx(MakeXqidxRecord(d), "JOB.DAT"); }), 122);
  // Each key takes a count and five pairs, 11 numbers, so eight keys need 88. MakeXqidxRecord
  // itself refuses this, before any slots are made.
  d.keys = std::vector<SegmentList>(8, SegmentList(5, KeySegment{1, 1}));  // 88 numbers of the 80
  EXPECT_EQ(ErrorOf([&] { MakeXqidxRecord(d); }), 122);
  EXPECT_EQ(ErrorOf([&] { XqidxRecord(std::string(378, ' ')); }), 122);  // not a dictionary record

  // A count whose pairs run past the 80th number.
  std::string bytes = MakeXqidxRecord(JobDescription()).bytes();
  // Each key then reads as a count of 3 and three pairs, 7 numbers. Eleven keys use 77, and the
  // twelfth has only 3 numbers left.
  for (int i = 0; i < 80; ++i) bytes.replace(39 + 4 * i, 4, "0003");
  EXPECT_EQ(ErrorOf([&] { XqidxRecord(bytes).Keys(); }), 122);
  // Blank numbers read as 0 and end the list.
  for (int i = 0; i < 80; ++i) bytes.replace(39 + 4 * i, 4, "    ");
  // Count 1, start 1, length 4, padded with blanks instead of zeros; the blank fourth number is
  // the count that ends the list.
  bytes.replace(39, 12, "   1   1   4");
  EXPECT_EQ(XqidxRecord(bytes).Keys(), (std::vector<SegmentList>{{{1, 4}}}));
}

}  // namespace
}  // namespace platform::index
