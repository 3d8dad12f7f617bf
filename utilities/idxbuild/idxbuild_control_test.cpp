/*
 * Checks how the text of a reindex control file becomes key slots, with an in-memory dictionary in
 * place of the one on disk. A test hands text and the dictionary's lookup function to
 * ReadControlFileText and looks at the slots, the flag for too many lines or, through ErrorOf, the
 * number of the error thrown. Lines builds texts long enough to reach the limit of sixty slots.
 * The last test sets the chain fields by hand and checks the path they lead to.
 */
#include "utilities/idxbuild/idxbuild_control.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/index/xqidx_record.h"
#include "platform/program_error.h"
#include "utilities/idxbuild/idxbuild.h"

namespace utilities::idxbuild {
namespace {

namespace ix = platform::index;

// A dictionary of a one-key file (ONE), a two-key file (TWO), and a file of
// 30 keys of one segment each (WIDE).
DictionaryLookup Dictionary() {
  std::map<std::string, std::string> entries;
  const auto add = [&](const std::string& name, std::vector<ix::SegmentList> keys) {
    ix::XqidxDescription d;
    d.name = name;
    d.record_length = 40;
    d.description = name + " file";
    d.keys = std::move(keys);
    // The stored value is the raw bytes of a dictionary record, so the reader under test has to
    // decode it as it would a real one.
    entries[name] = ix::MakeXqidxRecord(d).bytes();
  };
  add("ONE", {{{1, 4}}});
  add("TWO", {{{1, 4}}, {{5, 2}}});
  add("WIDE", std::vector<ix::SegmentList>(26, ix::SegmentList{{1, 1}}));
  add("ABCDEFGH", {{{1, 4}}});
  // The map is captured by value because the lookup outlives this function's locals; a reference
  // would dangle.
  return [entries](const std::string& name) -> std::optional<std::string> {
    const auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  };
}

int ErrorOf(const std::string& text) {
  try {
    ReadControlFileText(text, Dictionary());
  } catch (const platform::ProgramError& e) {
    return e.number();
  }
  // Zero stands for text that was read without a ProgramError, which lets accepted and refused
  // texts share one table.
  return 0;
}

std::string Lines(const std::string& line, int count, const std::string& end = "\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + end;
  return text;
}

TEST(ReindexControlFile, LinesGiveTheSlotsOfEachFile) {
  // Blanks, lower case, a carriage return, an empty line and a last line without its newline are
  // all tolerated. ONE gives one slot and TWO two each time it is named, so 1 + 2 + 2 = 5.
  const ControlFileContent c = ReadControlFileText("  one \r\n\r\n*two\ntwo", Dictionary());
  ASSERT_EQ(c.slots.size(), 5u);
  EXPECT_EQ(c.slots[0].data_file_name, "ONE.DAT");
  EXPECT_EQ(c.slots[0].continuation_count, 0);
  EXPECT_EQ(c.slots[1].data_file_name, "*TWO.DAT");  // the current directory
  EXPECT_EQ(c.slots[1].continuation_count, -1);
  EXPECT_EQ(c.slots[2].key_prefix, "1");
  EXPECT_EQ(c.slots[2].continuation_count, 1);
  EXPECT_EQ(c.slots[3].description, "TWO file                 ");
  EXPECT_FALSE(c.too_many_lines);
}

TEST(ReindexControlFile, NamesAndSlotsBeyondWhatTheFilesHold) {
  const struct {
    std::string text;
    int error;
  } cases[] = {
      {"ABCDEFGH\n", 0},         // 8 characters
      {"*ABCDEFGH\n", 0},        // 8 and the "*"
      {"ABCDEFGHI\n", 124},      // 9: the dictionary's key has 8
      {"*ABCDEFGHI\n", 124},     // 10
      {"NONE\n", 125},
      {"ON/E\n", 125},           // no file name
      {"ONE TWO\n", 125},
      {Lines("WIDE", 2), 0},     // 52 slots
      {Lines("WIDE", 2) + Lines("ONE", 8), 0},  // 60
      {Lines("WIDE", 2) + Lines("ONE", 7) + "TWO\n", 122},  // TWO's second key in slot 61
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(ReindexControlFile, LinesLeftOverSixtySlotsAreTooMany) {
  // The newline after the sixtieth line does not itself count as a further line.
  EXPECT_FALSE(ReadControlFileText(Lines("ONE", 60), Dictionary()).too_many_lines);
  EXPECT_TRUE(ReadControlFileText(Lines("ONE", 61), Dictionary()).too_many_lines);
  EXPECT_TRUE(ReadControlFileText(Lines("ONE", 60) + "\n", Dictionary()).too_many_lines);  // an empty line
  // A bad name past the sixtieth slot is never read.
  EXPECT_TRUE(ReadControlFileText(Lines("ONE", 60) + "NONE\n", Dictionary()).too_many_lines);
}

TEST(ReindexControlFile, OnlyPlainControlFileNamesAreRead) {
  Reindex r;
  r.frame.chain.DataPath = "/data/";
  const std::pair<std::string, std::string> cases[] = {
      {"XQREIDX.CTL", "/data/XQREIDX.CTL"},
      {"ZANTOTRM.CTL", "ZANTOTRM.CTL"},  // the current directory
  };
  for (const auto& [name, path] : cases) {
    r.frame.chain.SortDataFile = name;
    EXPECT_EQ(ControlFilePath(r), path);
  }
  for (const char* bad : {"", "../X.CTL", "/etc/passwd", "A B.CTL"}) {
    r.frame.chain.SortDataFile = bad;
    EXPECT_THROW(ControlFilePath(r), ReindexRefused) << bad;
  }
}

}  // namespace
}  // namespace utilities::idxbuild
