// The redo journal's file: only whole, intact records decode, and the chain
// read back ends at the first record that does not follow its predecessor
// (torn, of another chain, or left over from before the journal started
// again).
#include "platform/datamanager/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/datamanager/file_io.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

using suite_testing::TempDir;
using suite_testing::WriteFile;

JournalRecord Sample(std::uint64_t salt, std::uint64_t before) {
  JournalRecord r;
  r.salt = salt;
  r.data_inode = 11;
  r.index_inode = 12;
  r.before = before;
  r.after = before + 2;
  r.data_length = 30;
  r.index_length = 512;
  r.pages.push_back(JournalPage{PageKind::kDataRecord, 3, std::string("\0\xff" "abcdefgh", 10)});
  r.pages.push_back(JournalPage{PageKind::kIndexBlock, 2, std::string(256, 'I')});
  return r;
}

std::string Encoded(const JournalRecord& r) {
  std::string bytes;
  EncodeJournalRecord(r, bytes);
  return bytes;
}

TEST(Journal, OnlyAWholeIntactRecordDecodes) {
  const JournalRecord sample = Sample(7, 40);
  const std::string bytes = Encoded(sample);
  ASSERT_EQ(bytes.size(), JournalRecordSize(sample.pages));
  JournalRecord back;
  ASSERT_EQ(DecodeJournalRecord(bytes + "trailing", back), bytes.size());
  EXPECT_EQ(back.before, 40u);
  EXPECT_EQ(back.after, 42u);
  ASSERT_EQ(back.pages.size(), 2u);
  EXPECT_EQ(back.pages[0].bytes, sample.pages[0].bytes);
  EXPECT_EQ(back.pages[1].number, 2u);
  JournalTrailer trailer;
  ASSERT_TRUE(DecodeJournalTrailer(bytes.substr(bytes.size() - kJournalTrailerSize), trailer));
  EXPECT_EQ(trailer.after, 42u);
  EXPECT_EQ(trailer.size, bytes.size());
  // Torn anywhere, or one byte changed anywhere: no record.
  std::size_t needed = 0;
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_EQ(DecodeJournalRecord(bytes.substr(0, cut), back, &needed), 0u) << cut;
    if (cut >= 72) {
      EXPECT_EQ(needed, bytes.size()) << cut;
    }
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string bad = bytes;
    bad[at] = static_cast<char>(bad[at] ^ 0x20);
    EXPECT_EQ(DecodeJournalRecord(bad, back), 0u) << at;
  }
  JournalHeader header{5, BootId{1, 2, 3}, 11, 12, 40};
  const std::string head = EncodeJournalHeader(header);
  ASSERT_EQ(head.size(), kJournalHeaderSize);
  JournalHeader read;
  ASSERT_TRUE(DecodeJournalHeader(head, read));
  EXPECT_EQ(read.boot, header.boot);
  std::string bad = head;
  bad[20] = 'x';
  EXPECT_FALSE(DecodeJournalHeader(bad, read));
}

TEST(Journal, ChainEndsAtTheFirstRecordThatDoesNotFollow) {
  TempDir dir;
  const std::string path = dir / "T.JNL";
  const std::string head = EncodeJournalHeader(JournalHeader{5, BootId{}, 11, 12, 40});
  const std::string r1 = Encoded(Sample(5, 40)), r2 = Encoded(Sample(5, 42)), r3 = Encoded(Sample(5, 44));
  struct Case {
    const char* what;
    std::string file;
    std::size_t records;
  };
  JournalRecord other_files = Sample(5, 44);
  other_files.index_inode = 99;
  const Case cases[] = {
      {"whole", head + r1 + r2 + r3, 3},
      {"torn last", head + r1 + r2 + r3.substr(0, r3.size() - 1), 2},
      {"another salt", head + r1 + r2 + Encoded(Sample(6, 44)), 2},
      {"not from the state before", head + r1 + Encoded(Sample(5, 50)), 1},
      {"another index", head + r1 + r2 + Encoded(other_files), 2},
      // Started again: the first record of the new chain, then what is left
      // of the old one (the same salt can only come by chance; the counter
      // tells them apart).
      {"old records after a restart", EncodeJournalHeader(JournalHeader{5, BootId{}, 11, 12, 44}) + r3 + r2, 1},
      {"no header", r1 + r2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.file);
    Fd fd = OpenReadWrite(path);
    ASSERT_TRUE(fd.valid());
    const JournalChain chain = ReadJournalChain(fd.get());
    EXPECT_EQ(chain.records.size(), c.records);
    if (c.records > 0) {
      EXPECT_EQ(chain.records.back().after, chain.records.front().before + 2 * c.records);
      EXPECT_EQ(static_cast<std::size_t>(chain.end), kJournalHeaderSize + c.records * r1.size());
    }
  }
}

}  // namespace
}  // namespace platform::datamanager
