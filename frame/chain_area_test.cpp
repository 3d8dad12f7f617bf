/*
 * Checks that the written form of a ChainArea reads back to an equal value and the same bytes, and
 * that damaged forms are refused. The tests start from one filled sample or a default area,
 * serialize it, alter single bytes at known offsets and parse the result. Those offsets depend on
 * the layout: nine letters, a version byte, then for each slot a kind byte, four length bytes and
 * the data.
 */
#include "frame/chain_area.h"

#include <gtest/gtest.h>

#include "platform/program_error.h"

namespace frame {
namespace {

ChainArea Sample() {
  ChainArea c;
  c.StartMode = "1";
  c.ScreenTitle = "Job Maintenance";
  c.ProgramName = "JOBEDIT";
  c.NextProgram = "XQMMENU";
  // Joined from pieces because "\xFFA" would read as one hex escape and a plain literal would end
  // at the zero byte.
  c.ReportAnswers = std::string("\xFF") + "A" + std::string(1, '\0') + "Z";
  c.DataPath = "C:\\DATA\\";
  c.ModuleFlags = {1, 0, -1, 0, 1, 0, 32767};
  c.DisplayWords = {1, 2, 3, -32768};
  c.SortKeyLengths[0] = 12;
  c.SortKeyLengths[15] = 4;
  c.RunStatus = 1;
  c.SortKeyStarts = std::string("\x01\x00\x05\x00", 4);
  // Longer than 255, so the length needs more than its lowest byte.
  c.SuiteConfig = std::string(400, '\0');
  c.HomeProgram = "XQMMENU";
  c.WindowColours = {7, 1, 15, 0, 0, 7};
  c.OpenFileFlags[53] = 1;
  c.PreFileBuffer[0] = 50;
  c.PreFileBuffer[50] = 255;
  for (std::size_t i = 0; i < c.Reserved.size(); ++i) c.Reserved[i] = std::string(i, static_cast<char>(250 + i % 6));
  c.Trailer = std::string("\x00\xFFtail", 6);
  return c;
}

TEST(ChainArea, RoundTripKeepsEverySlotAndTheTrailer) {
  const ChainArea c = Sample();
  const std::string bytes = c.Serialize();
  const ChainArea back = ChainArea::Parse(bytes);
  EXPECT_EQ(back, c);
  EXPECT_EQ(back.Serialize(), bytes);  // byte for byte
  EXPECT_EQ(ChainArea::Parse(ChainArea{}.Serialize()), ChainArea{});
}

TEST(ChainArea, MalformedInputIsAProgramErrorNeverACrash) {
  const std::string good = Sample().Serialize();
  std::vector<std::string> bad = {"", "CHAINAREA", "NOTACHAIN" + good.substr(9), good.substr(0, good.size() / 2)};
  std::string version = good;
  version[9] = 2;
  bad.push_back(version);
  std::string kind = good;
  kind[10] = 3;  // StartMode said to be an integer array
  bad.push_back(kind);
  std::string huge = good;
  // Bytes 11 to 14 are the length of StartMode, the first slot.
  huge[11] = huge[12] = huge[13] = huge[14] = '\xFF';  // a length past the end
  bad.push_back(huge);
  for (const std::string& b : bad) {
    EXPECT_THROW(ChainArea::Parse(b), platform::ProgramError) << b.size();
  }
  // Every cut of a good form is refused or read, never a crash.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    try {
      ChainArea::Parse(std::string_view(good).substr(0, n));
    } catch (const platform::ProgramError&) {
    }
  }
}

TEST(ChainArea, WrongElementCountIsRefused) {
  ChainArea c;
  std::string bytes = c.Serialize();
  // Find slot 14 (ModuleFlags, 14 bytes) by walking the form.
  std::size_t pos = 10;
  // Reading only the lowest length byte is enough here: slots 1 to 13 of a default area are empty,
  // so pos goes from 10 to 10 + 13 * 5 = 75.
  for (int slot = 1; slot < 14; ++slot) {
    std::uint32_t n = static_cast<unsigned char>(bytes[pos + 1]);
    pos += 5 + n;
  }
  ASSERT_EQ(bytes[pos], 3);
  bytes[pos + 1] = 12;
  // Two data bytes go along with the shorter length, so the later slots still line up and only the
  // count, 6 integers instead of 7, is wrong.
  bytes.erase(pos + 5, 2);
  EXPECT_THROW(ChainArea::Parse(bytes), platform::ProgramError);
}

}  // namespace
}  // namespace frame
