/*
 * Checks reading a request from the chain, the rule on its file names, and the keys built from it.
 * The chains come from SortChain, and the key tests go through ReadSortRequest too, so the start
 * positions and the article field they use are the parsed ones. Refusals are tested from tables in
 * which a case differs from an accepted request in little, so that the refusal can be traced to
 * one cause.
 */
#include "utilities/recsort/recsort_request.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <string>

#include "platform/station/station_id.h"
#include "utilities/recsort/recsort_key.h"
#include "utilities/recsort/recsort_testing.h"

namespace utilities::recsort {
namespace {

using testing::RecordWith;
using testing::SortChain;

// The buffer is exactly key_length bytes, as BuildKey requires. It is filled with '?' so that a
// byte BuildKey failed to write would show up in the comparison.
std::string KeyOf(const SortRequest& request, const std::string& record) {
  std::string key(static_cast<std::size_t>(request.key_length), '?');
  BuildKey(request, record, key.data());
  return key;
}

// The key length is derived, not a slot that is read: 32 + 18 = 50. RunStatus 1 must come through
// as copy_records.
TEST(SortRequestRead, SlotsBecomeTheRequest) {
  frame::ChainArea c = SortChain("/data/", "CLIENT.DAT", 302, {{5, 32}, {101, 18}}, "THE-A1", "SORTKEY.DEM");
  c.RunStatus = 1;
  const SortRequest r = ReadSortRequest(c);
  EXPECT_EQ(r.data_file, "CLIENT.DAT");
  EXPECT_EQ(r.record_length, 302);
  ASSERT_EQ(r.fields.size(), 2u);
  EXPECT_EQ(r.fields[1].start, 101);
  EXPECT_EQ(r.fields[1].length, 18);
  EXPECT_EQ(r.key_length, 50);
  EXPECT_TRUE(r.copy_records);
  EXPECT_EQ(r.selection.article_field, 1);
}

// Each case spoils one slot of a good chain with fields at 5 and 101. The starts are then the
// bytes 5, 0, 101, 0: clearing index 2 makes the second start 0, and FF at index 3 makes it FF65
// hex, which is -155 as a signed number. Three bytes are one short for two fields.
TEST(SortRequestRead, RequestsTheFilesCannotHoldAreRefused) {
  const struct {
    const char* what;
    void (*spoil)(frame::ChainArea&);
  } cases[] = {
      {"record length 0", [](frame::ChainArea& c) { c.SortRecordLength = 0; }},
      {"16 key fields", [](frame::ChainArea& c) { c.SortKeyCount = 16; }},
      {"negative key count", [](frame::ChainArea& c) { c.SortKeyCount = -1; }},
      {"key starts missing", [](frame::ChainArea& c) { c.SortKeyStarts.resize(3); }},
      {"key start 0", [](frame::ChainArea& c) { c.SortKeyStarts[2] = '\0'; }},
      {"key start negative", [](frame::ChainArea& c) { c.SortKeyStarts[3] = '\xFF'; }},
      {"negative key length", [](frame::ChainArea& c) { c.SortKeyLengths[1] = -1; }},
      {"key longer than an entry can be", [](frame::ChainArea& c) { c.SortKeyLengths[1] = 32767; }},
      {"selection position 0", [](frame::ChainArea& c) { c.SelectionSpec = "ONLY 000  X"; }},
  };
  for (const auto& c : cases) {
    frame::ChainArea chain = SortChain("/data/", "CLIENT.DAT", 302, {{5, 32}, {101, 18}}, "", "SORTKEY.DEM");
    c.spoil(chain);
    EXPECT_THROW(ReadSortRequest(chain), SortRefused) << c.what;
  }
  // No key field at all: every record has the same empty key.
  frame::ChainArea none = SortChain("/data/", "CLIENT.DAT", 302, {}, "", "SORTKEY.DEM");
  // With a count of 0 the loop does not run, and empty key starts are long enough.
  EXPECT_EQ(ReadSortRequest(none).key_length, 0);
}

TEST(SortRequestRead, OnlyTheStationsSortedKeyFileMayBeTheOutput) {
  // The station's own file name depends on this variable, so it is set before any name is checked;
  // with WS1 the STATIONS/WS2 name belongs to another station.
  setenv(platform::kStationEnv, "WS1", 1);
  frame::Frame f;
  f.CompanyCode = "DEM";
  const struct {
    std::string data_file, output_file;
    bool accepted;
  } cases[] = {
      {"CLIENT.DAT", "STATIONS/WS1/SORTKEY.DEM", true},
      {"CLIENT.DAT", "SORTKEY.DEM", true},
      {"CLIENT.DAT", "STATIONS/WS2/SORTKEY.DEM", false},  // another station's
      {"CLIENT.DAT", "SORTKEY.XYZ", false},
      {"CLIENT.DAT", "CLIENT.DAT", false},               // would delete the data
      {"CLIENT.DAT", "../SORTKEY.DEM", false},
      {"CLIENT.DAT", "/tmp/SORTKEY.DEM", false},
      {"CLIENT.DAT", "", false},
      {"../CLIENT.DAT", "SORTKEY.DEM", false},
      {"", "SORTKEY.DEM", false},
  };
  for (const auto& c : cases) {
    f.chain = SortChain("/data/", c.data_file, 302, {{1, 4}}, "", c.output_file);
    // Reading does not judge names: even the empty ones get through here, and only
    // CheckSortFileNames refuses them.
    const SortRequest r = ReadSortRequest(f.chain);
    if (c.accepted) {
      EXPECT_NO_THROW(CheckSortFileNames(f, r)) << c.data_file << " " << c.output_file;
    } else {
      EXPECT_THROW(CheckSortFileNames(f, r), SortRefused) << c.data_file << " " << c.output_file;
    }
  }
  // A DataPath without its final separator would put the name beside the
  // data directory, not in it.
  f.chain = SortChain("/data", "CLIENT.DAT", 302, {{1, 4}}, "", "SORTKEY.DEM");
  EXPECT_THROW(CheckSortFileNames(f, ReadSortRequest(f.chain)), SortRefused);
  // Unset again so that the station does not carry over into later tests in the same process.
  unsetenv(platform::kStationEnv);
}

// Shows that dropping an article moves the field's window and does not shorten it. "The Acme Co"
// is taken again from byte 5 for 30 bytes, so bytes 31-34 come into the key: 7 letters and blanks,
// 19 blanks, then ABCD. Those four being upper-cased shows that the second pass covers the bytes
// moved in.
TEST(SortKey, FieldsInOrderAndTheArticleFieldUpperCasedWithoutItsArticle) {
  // Field 1: 30 bytes at 1; field 2: 4 bytes at 40.
  const auto request = [](const std::string& selection) {
    return ReadSortRequest(SortChain("/d/", "F.DAT", 50, {{1, 30}, {40, 4}}, selection, "SORTKEY.DEM"));
  };
  std::string record = RecordWith(50, 1, "The Acme Co");
  record.replace(30, 4, "abcd");  // the bytes after the field: 31-34
  record.replace(39, 4, "zz9a");
  const struct {
    std::string field1;
    std::string selection;
    std::string key;
  } cases[] = {
      {"The Acme Co", "THE-A", "ACME CO" + std::string(19, ' ') + "ABCD" + "zz9a"},
      {"a Zoo", "THE-A", "ZOO" + std::string(25, ' ') + "AB" + "zz9a"},
      {"THE A Team", "THE-A", "A TEAM" + std::string(20, ' ') + "ABCD" + "zz9a"},  // one article only
      {"Theatre", "THE-A", "THEATRE" + std::string(23, ' ') + "zz9a"},
      {"The Acme Co", "", "The Acme Co" + std::string(19, ' ') + "zz9a"},          // no rule: as written
      {"the x", "THE-A2", "the x" + std::string(25, ' ') + "ZZ9A"},                // field 2 is the article field
      {"the x", "THE-A3", "the x" + std::string(25, ' ') + "zz9a"},                // no field 3
  };
  for (const auto& c : cases) {
    std::string rec = record;
    // Only bytes 1-30 are replaced, so the marker bytes at 31-34 and field 2 at 40-43 stay the
    // same in every case.
    rec.replace(0, 30, RecordWith(30, 1, c.field1));
    EXPECT_EQ(KeyOf(request(c.selection), rec), c.key) << c.field1 << " / " << c.selection;
  }
}

TEST(SortKey, AFieldPastTheRecordsEndIsMadeUpWithBlanks) {
  // A 12-byte record whose last field, after its article, runs past the end.
  const SortRequest r = ReadSortRequest(SortChain("/d/", "F.DAT", 12, {{5, 8}, {20, 3}}, "THE-A", "SORTKEY.DEM"));
  // The first field, "THE cat.", is taken again from byte 9, where four bytes are left, so four
  // blanks complete it. The second starts at byte 20, wholly past the end, and is three blanks.
  EXPECT_EQ(KeyOf(r, "1234THE cat."), "CAT.    " + std::string(3, ' '));
}

}  // namespace
}  // namespace utilities::recsort
