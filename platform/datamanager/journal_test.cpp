// The rollback journal: only a complete, intact journal is applied, and
// applying it puts back the original bytes and lengths.
#include "platform/datamanager/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/datamanager/data_manager_testing.h"
#include "platform/datamanager/file_io.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

using suite_testing::ReadFile;
using suite_testing::TempDir;
using suite_testing::WriteFile;

JournalContent Sample() {
  JournalContent c;
  c.data_length = 30;
  c.index_length = 512;
  c.pages.push_back(JournalPage{JournalTarget::kData, 10, std::string("\0\xff" "abcdefgh", 10)});
  c.pages.push_back(JournalPage{JournalTarget::kIndex, 256, std::string(256, 'I')});
  return c;
}

TEST(Journal, OnlyACompleteIntactJournalDecodes) {
  const std::string good = EncodeJournal(Sample());
  JournalContent back;
  ASSERT_TRUE(DecodeJournal(good, back));
  EXPECT_EQ(back.data_length, 30);
  EXPECT_EQ(back.index_length, 512);
  ASSERT_EQ(back.pages.size(), 2u);
  EXPECT_EQ(back.pages[0].bytes, Sample().pages[0].bytes);
  EXPECT_EQ(back.pages[1].offset, 256);
  // Every cut short of the whole, and every single flipped byte, is refused.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(DecodeJournal(good.substr(0, n), back)) << n;
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    EXPECT_FALSE(DecodeJournal(bad, back)) << i;
  }
}

TEST(Journal, RollBackRestoresBytesAndLengthsAndEmptiesIt) {
  TempDir dir;
  WriteFile(dir / "F.DAT", std::string(30, 'o'));
  WriteFile(dir / "F.IDX", std::string(512, 'o'));
  const std::string data_before = ReadFile(dir / "F.DAT");
  // A write that changed both files and made them longer.
  JournalContent c;
  c.data_length = 30;
  c.index_length = 512;
  c.pages.push_back(JournalPage{JournalTarget::kData, 10, std::string(10, 'o')});
  c.pages.push_back(JournalPage{JournalTarget::kIndex, 256, std::string(256, 'o')});
  WriteFile(dir / "F.JNL", EncodeJournal(c));
  std::string changed = data_before;
  changed.replace(10, 10, "NEWNEWNEW!");
  WriteFile(dir / "F.DAT", changed + "appended");
  WriteFile(dir / "F.IDX", std::string(256, 'o') + std::string(256, 'N') + std::string(256, 'A'));

  Fd dat = OpenReadWrite(dir / "F.DAT");
  Fd idx = OpenReadWrite(dir / "F.IDX");
  ASSERT_TRUE(JournalMayBeHot(dir / "F.JNL"));
  int hooks = 0;
  EXPECT_TRUE(RollBackJournal(dir / "F.JNL", dat.get(), idx.get(), true, [&] { ++hooks; }));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(ReadFile(dir / "F.DAT"), data_before);
  EXPECT_EQ(ReadFile(dir / "F.IDX"), std::string(512, 'o'));
  EXPECT_FALSE(JournalMayBeHot(dir / "F.JNL"));

  // An incomplete journal was written before any file changed: it is only
  // emptied.
  const std::string half = EncodeJournal(c).substr(0, 40);
  WriteFile(dir / "F.JNL", half);
  WriteFile(dir / "F.DAT", changed);
  EXPECT_FALSE(RollBackJournal(dir / "F.JNL", dat.get(), idx.get(), false));
  EXPECT_EQ(ReadFile(dir / "F.DAT"), changed);
  EXPECT_FALSE(JournalMayBeHot(dir / "F.JNL"));
}

}  // namespace
}  // namespace platform::datamanager
