/*
 * Runs the console helpers against a headless console fed by a key script, and checks free file
 * numbers on a bare Frame. Each fixture test calls Keys first, since it builds the console that
 * the frame points to. Results are read in two places: the console's own cells, and the last image
 * that reached the backend, which shows whether a message was really presented.
 */
#include "frame/console_helpers.h"

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/free_file_number.h"
#include "platform/console/headless_backend.h"
#include "platform/console/keys.h"
#include "platform/program_error.h"

namespace frame {
namespace {

class HelpersTest : public ::testing::Test {
 protected:
  void Keys(const std::string& script) {
    platform::HeadlessOptions options;
    // If the backend asks for a process exit, the hook throws, so the test fails instead of the
    // whole test program ending.
    options.exit_process = [](int) { throw std::logic_error("key script spent"); };
    auto backend = std::make_unique<platform::HeadlessBackend>(script, options);
    // Taken before the move: the console owns the backend from then on, and this pointer is good
    // only while console_ lives.
    backend_ = backend.get();
    console_ = std::make_unique<platform::Console>(std::move(backend));
    f_.console = console_.get();
    // Six different numbers, so a routine that takes the wrong pair gives a different attribute.
    f_.chain.WindowColours = {1, 2, 3, 4, 5, 6};
    f_.prompt_colour = {14, 0};
    f_.message_colour = {15, 4};
  }
  // What the terminal would show now, row by row.
  std::string Shown(int row, int col, int length) const {
    std::string text;
    for (int c = col; c < col + length; ++c) {
      // The image is one row of 80 cells after another, counted from 0: row 25, column 1 is cell
      // 24 * 80 + 0 = 1920.
      text += static_cast<char>(backend_->LastImage()[static_cast<std::size_t>((row - 1) * 80 + c - 1)].ch);
    }
    return text;
  }

  platform::HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<platform::Console> console_;
  Frame f_;
};

TEST_F(HelpersTest, ClearBottomLinesBlanksInNormalColourAndLeavesPromptColour) {
  Keys("");
  f_.console->Write(24, 1, std::string(80, 'X'), 0x07);
  f_.console->Write(25, 1, std::string(80, 'Y'), 0x07);
  ClearBottomLines(f_);
  EXPECT_EQ(f_.console->TextAt(24, 1, 79), std::string(79, ' '));
  EXPECT_EQ(f_.console->TextAt(25, 1, 79), std::string(79, ' '));
  EXPECT_EQ(f_.console->At(24, 1).attr, platform::MakeAttr(3, 4));  // normal pair
  EXPECT_EQ(f_.console->At(24, 80).ch, 'X');                         // 79 blanks only
  EXPECT_EQ(f_.console->CursorRow(), 25);
  EXPECT_EQ(f_.console->CursorCol(), 1);
  // The blanks were written in the normal pair, but the routine ends with PromptColour, so
  // foreground 14 is left.
  EXPECT_EQ(f_.current_colour.fg, 14);
}

TEST_F(HelpersTest, ColourRoutinesUseTheirPairs) {
  Keys("");
  ListColour(f_);
  EXPECT_EQ(f_.current_colour.attr(), platform::MakeAttr(1, 2));
  FieldColour(f_);
  EXPECT_EQ(f_.current_colour.attr(), platform::MakeAttr(5, 6));
  MessageColour(f_);
  EXPECT_EQ(f_.current_colour.attr(), platform::MakeAttr(15, 4));
}

TEST_F(HelpersTest, MessageAndWaitShowsOnLine25UntilEnterOrEsc) {
  // The "a" must be passed over and Esc must end the wait. It also shows that FlushKeyboard leaves
  // scripted keys in place.
  Keys("a<Esc>");
  f_.console->SetCursor(3, 10);
  MessageAndWait(f_, "Record saved.");
  EXPECT_EQ(f_.key, platform::keys::kEsc);
  // Cleared again after the key.
  EXPECT_EQ(f_.console->TextAt(25, 1, 13), std::string(13, ' '));
}

TEST_F(HelpersTest, ClearAndShowMessageStandsOnLine25AndIsShownAtOnce) {
  // The program goes on to work with no key read: the message must be on
  // the terminal already.
  Keys("");
  f_.console->SetCursor(3, 10);
  ClearAndShowMessage(f_, "Searching for open POs...");
  EXPECT_EQ(f_.console->TextAt(25, 1, 25), "Searching for open POs...");
  EXPECT_EQ(Shown(25, 1, 25), "Searching for open POs...");
}

TEST(FreeFileNumber, HandsOutNumbersAndRaises246WhenNoneIsFree) {
  Frame f;
  EXPECT_EQ(FreeFileNumber(f, 1), 1);
  EXPECT_EQ(FreeFileNumber(f, 1), 2);
  ReleaseFileNumber(f, 1);
  // Number 2 is still in use, so the released 1 is handed out again rather than 3.
  EXPECT_EQ(FreeFileNumber(f, 1), 1);
  while (f.file_numbers.CountInUse() < 255) FreeFileNumber(f, 1);
  try {
    FreeFileNumber(f, 1);
    FAIL() << "no error when every number is taken";
  } catch (const platform::ProgramError& e) {
    EXPECT_EQ(e.number(), kErrorNoFreeFileNumber);
  }
}

}  // namespace
}  // namespace frame
