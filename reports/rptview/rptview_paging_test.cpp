// What the viewer's keys do to the page, on real report files.
#include "reports/rptview/rptview_paging.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "reports/rptview/report_window_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace reports {
namespace {

namespace keys = platform::keys;

class Paging : public ::testing::Test {
 protected:
  void Open(int lines) {
    suite_testing::WriteFile(dir_ / "REPORT.DEM", testing::NumberedReport(lines));
    ASSERT_TRUE(OpenReportFile(w_, dir_ / "REPORT.DEM"));
    ReadReportWindow(w_);
    UpdatePageFlags(v_, w_);
  }
  KeyOutcome Press(ViewerKey key) {
    const KeyOutcome out = MovePage(v_, w_, key);
    UpdatePageFlags(v_, w_);
    return out;
  }
  // The file line on the page's first report row.
  std::int64_t TopLine() const { return w_.firstLineNo + w_.top - 1; }

  suite_testing::TempDir dir_;
  ReportWindow w_;
  ViewerState v_;
};

TEST(ViewerKeyOf, KeypadDigitsAndBackspaceCountAsTheirKeys) {
  const std::pair<std::string, ViewerKey> cases[] = {
      {"1", ViewerKey::kEnd},   {"2", ViewerKey::kDown},  {"3", ViewerKey::kPgDn},      {"4", ViewerKey::kLeft},
      {"6", ViewerKey::kRight}, {"7", ViewerKey::kHome},  {"8", ViewerKey::kUp},        {"9", ViewerKey::kPgUp},
      {"\b", ViewerKey::kLeft}, {"5", ViewerKey::kNone},  {keys::kShiftTab, ViewerKey::kShiftTab},
      {keys::F(9), ViewerKey::kNone}, {"x", ViewerKey::kNone},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(ViewerKeyOf(key), expected) << key;
}

TEST_F(Paging, OnAReportOfOnePageEveryMoveGivesTheEndTone) {
  Open(20);
  EXPECT_TRUE(v_.atFirstPage && v_.atLastPage);
  for (const ViewerKey key : {ViewerKey::kPgDn, ViewerKey::kPgUp, ViewerKey::kUp, ViewerKey::kDown, ViewerKey::kEnd}) {
    const KeyOutcome out = Press(key);
    EXPECT_TRUE(out.tone && out.redraw) << static_cast<int>(key);
    EXPECT_EQ(w_.top, 1);
  }
}

TEST_F(Paging, PagesAndLinesMoveThroughALongReport) {
  Open(1000);
  EXPECT_TRUE(v_.atFirstPage);
  EXPECT_FALSE(v_.atLastPage);
  for (int page = 1; page <= 10; ++page) Press(ViewerKey::kPgDn);  // past the first window
  EXPECT_EQ(TopLine(), 231);
  EXPECT_FALSE(v_.atFirstPage);
  Press(ViewerKey::kPgUp);
  EXPECT_EQ(TopLine(), 208);
  // Down scrolls one line without a redraw while the page stays inside the window.
  const KeyOutcome down = Press(ViewerKey::kDown);
  EXPECT_EQ(down.scrolled, 1);
  EXPECT_FALSE(down.redraw);
  EXPECT_EQ(TopLine(), 209);
  const KeyOutcome up = Press(ViewerKey::kUp);
  EXPECT_EQ(up.scrolled, -1);
  EXPECT_EQ(TopLine(), 208);
  Press(ViewerKey::kEnd);
  EXPECT_TRUE(v_.atLastPage);
  EXPECT_EQ(TopLine(), 1000 - 22);
  EXPECT_TRUE(Press(ViewerKey::kDown).tone);
  Press(ViewerKey::kHome);
  EXPECT_EQ(TopLine(), 1);
  EXPECT_TRUE(v_.atFirstPage);
  EXPECT_TRUE(Press(ViewerKey::kUp).tone);
}

TEST_F(Paging, AFullWindowAtTheEndLeavesThePageWhereTheMovePutIt) {
  Open(300);
  Press(ViewerKey::kEnd);  // the window holds lines 140..300
  // Line 269 on top: PgDn moves the page to line 292, past the window's
  // last line; the window is full and no line is left, so the tone sounds
  // and the page keeps its new place, with blank rows below line 300.
  w_.top = 269 - 140 + 1;
  UpdatePageFlags(v_, w_);
  ASSERT_FALSE(v_.atLastPage);
  const KeyOutcome out = Press(ViewerKey::kPgDn);
  EXPECT_TRUE(out.tone);
  EXPECT_EQ(TopLine(), 292);
  EXPECT_EQ(w_.Line(w_.top + 8), testing::NumberedLine(300));
  EXPECT_EQ(w_.Line(w_.top + 9), "");
  EXPECT_TRUE(v_.atLastPage);
}

TEST_F(Paging, AHeadingOfThreeLinesLeavesTwentyReportRows) {
  Open(500);
  SetHeadingLines(v_, w_, 3);
  EXPECT_EQ(v_.headingLines[0], testing::NumberedLine(1));
  EXPECT_EQ(v_.headingLines[2], testing::NumberedLine(3));
  EXPECT_EQ(v_.firstRow, 4);
  EXPECT_EQ(v_.pageRows, 20);
  EXPECT_EQ(TopLine(), 4);
  Press(ViewerKey::kPgDn);
  EXPECT_EQ(TopLine(), 24);
  RemoveHeading(v_);
  EXPECT_EQ(v_.firstRow, 1);
  EXPECT_EQ(v_.pageRows, 23);
  EXPECT_EQ(TopLine(), 24);  // the top stays
}

TEST_F(Paging, SidewaysMovesStayWithinColumnsOneTo121) {
  struct Case {
    int column;
    bool split;
    ViewerKey key;
    int expected;  // the column after; 0 = the end tone, the column unchanged
  } cases[] = {
      {121, false, ViewerKey::kTab, 0},       {118, false, ViewerKey::kTab, 121},
      {5, false, ViewerKey::kShiftTab, 1},    {1, false, ViewerKey::kLeft, 0},
      {1, false, ViewerKey::kRight, 2},       {121, false, ViewerKey::kRight, 0},
      {1, true, ViewerKey::kRight, 0},        {1, true, ViewerKey::kTab, 0},
      {1, true, ViewerKey::kShiftTab, 0},     {1, true, ViewerKey::kLeft, 0},
  };
  Open(30);
  for (const Case& c : cases) {
    v_.column = c.column;
    v_.splitView = c.split;
    const KeyOutcome out = Press(c.key);
    EXPECT_EQ(out.tone, c.expected == 0) << c.column << " " << static_cast<int>(c.key);
    EXPECT_EQ(out.redraw, c.expected != 0);
    EXPECT_EQ(v_.column, c.expected == 0 ? c.column : c.expected);
  }
  // F1 and Enter go back to column 1; F1 also ends the split view, F2 starts it.
  v_.column = 40;
  v_.splitView = true;
  Press(ViewerKey::kEnter);
  EXPECT_EQ(v_.column, 1);
  EXPECT_TRUE(v_.splitView);
  Press(ViewerKey::kF1);
  EXPECT_FALSE(v_.splitView);
  v_.column = 9;
  Press(ViewerKey::kF2);
  EXPECT_EQ(v_.column, 1);
  EXPECT_TRUE(v_.splitView);
}

}  // namespace
}  // namespace reports
