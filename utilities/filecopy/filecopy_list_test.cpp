/*
 * Runs the copy list reader and the rule for its file names against tables of cases. ReadCopyList
 * turns a text into entries of source, destination and record length, and reports a failure in the
 * list it returns. One test expects exact entries and error number 0, the next an error number, a
 * sentence and the entries read before the fault. The name rule stands apart from the reader: an
 * empty name is read into an entry but is no plain file name.
 */
#include "utilities/filecopy/filecopy_list.h"

#include <gtest/gtest.h>

namespace utilities::filecopy {
namespace {

using Entries = std::vector<CopyEntry>;

TEST(CopyList, ItemsSeparatedByCommasAndLineEndsMakeEntriesOfThree) {
  struct Case {
    const char* text;
    Entries entries;
  };
  // A line end separates items as a comma does. A comma followed by a line end adds no empty item,
  // while two commas in a row do.
  const Case cases[] = {
      {"", {}},
      {"\r\n\r\n", {}},
      {"\"CLIENT.DAT\",\"CLIENT.BAK\",302\r\n", {{"CLIENT.DAT", "CLIENT.BAK", 302}}},
      {"A.DAT,B.DAT,10\nC.DAT,D.DAT,0", {{"A.DAT", "B.DAT", 10}, {"C.DAT", "D.DAT", 0}}},
      {"A.DAT\nB.DAT\n64\n", {{"A.DAT", "B.DAT", 64}}},                    // one item a line
      {"  A.DAT ,  B.DAT , 64 \r\n", {{"A.DAT", "B.DAT", 64}}},             // blanks around items
      {"\"A,1.DAT\" , \"B.DAT\",7", {{"A,1.DAT", "B.DAT", 7}}},              // a comma inside quotes
      {"A.DAT,B.DAT,\r\n64\r\n\r\nC.DAT,D.DAT,1", {{"A.DAT", "B.DAT", 64}, {"C.DAT", "D.DAT", 1}}},
      {"A.DAT,B.DAT,5\r\n\x1aX.DAT,Y.DAT,6", {{"A.DAT", "B.DAT", 5}}},     // end-of-file mark
      {"A.DAT,,5", {{"A.DAT", "", 5}}},                                     // an empty name stays empty
  };
  for (const Case& c : cases) {
    const CopyList list = ReadCopyList(c.text);
    EXPECT_EQ(list.error_number, 0) << c.text << ": " << list.error;
    EXPECT_EQ(list.entries, c.entries) << c.text;
  }
}

TEST(CopyList, AListThatCannotBeReadSaysWhereAndKeepsTheEntriesBefore) {
  struct Case {
    const char* text;
    int error_number;
    std::size_t entries_before;
  };
  // entries_before counts whole entries only: in the second case the first three items make one
  // and the lone C.DAT makes none.
  const Case cases[] = {
      {"A.DAT,B.DAT", kErrorListIncomplete, 0},
      {"A.DAT,B.DAT,1\r\nC.DAT", kErrorListIncomplete, 1},
      {"A.DAT,B.DAT,X", kErrorBadRecordLength, 0},
      {"A.DAT,B.DAT,-1", kErrorBadRecordLength, 0},
      {"A.DAT,B.DAT,32768", kErrorBadRecordLength, 0},
      {"A.DAT,B.DAT,1.5", kErrorBadRecordLength, 0},
      {"\"A.DAT,B.DAT,1", kErrorListIncomplete, 0},         // no closing quote
      {"\"A.DAT\r\n\",B.DAT,1", kErrorListIncomplete, 0},   // a line end inside quotes
      {"\"A.DAT\"X,B.DAT,1", kErrorListIncomplete, 0},      // text after the quotes
  };
  for (const Case& c : cases) {
    const CopyList list = ReadCopyList(c.text);
    EXPECT_EQ(list.error_number, c.error_number) << c.text;
    EXPECT_FALSE(list.error.empty()) << c.text;
    EXPECT_EQ(list.entries.size(), c.entries_before) << c.text;
  }
}

TEST(CopyList, OnlyPlainFileNamesOfTheDataDirectoryPass) {
  for (const char* name : {"XQJOB.DAT", "CLIENT", "A", "SORTKEY.$$$", "ABCDEFGH.IJK", "job_1.b-k"})
    EXPECT_TRUE(IsPlainDataFileName(name)) << name;
  // Nine characters before the dot or four after it are refused, where eight and three pass above.
  for (const char* name : {"", ".", "..", "../XQJOB.DAT", "SUB/A.DAT", "SUB\\A.DAT", "C:A.DAT", "/etc/passwd",
                           "ABCDEFGHI.DAT", "A.DATX", "A.", ".DAT", "A B.DAT", "A.B.C", "A*.DAT", "A\x01.DAT"})
    EXPECT_FALSE(IsPlainDataFileName(name)) << name;
}

}  // namespace
}  // namespace utilities::filecopy
