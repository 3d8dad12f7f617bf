/*
 * Checks the path from configuration text through ParseSettings to the SuiteConfig positions and
 * the ChainArea, and then how the menu plans and finds programs. Values are written under their
 * readable setting names and read back through the frame::suite_config accessors, so a setter and
 * its reader must agree on the position. The settings are parsed from strings and need no files.
 * The program tests run over the real SuitePrograms() list and depend on its order and size.
 */
#include "tools/suite_settings.h"

#include <gtest/gtest.h>

#include "frame/suite_config.h"
#include "tools/program_list.h"

namespace tools {
namespace {

namespace sc = frame::suite_config;

// Many values differ from the defaults, such as lookup_key_2 = 63 against 60, so a setter that
// wrote nothing or hit the wrong position would show up.
TEST(SuiteSettings, EveryPositionFromItsReadableName) {
  const SuiteSettings s = ParseSettings(R"(
# a comment
data_directory = data
suite_directory = /opt/suite
home_program = PBMMENU
company_code = "AB "
company_name = The Agency
network_flag = 2
frame_colour = 15 1
list_colour = 0 3
border_colour = 4
normal_colour = 7 0
field_colour = 0 7
prompt_colour = 14 0
message_colour = 31 4
date_order = day-first
form_type_3 = 12 D
report_return_marker = 5
module_jt = yes
module_mo = no
module_je = 1
module_cb = 1
lookup_key_1 = 60
popup_key_1 = 61
popup_key_2 = 62
lookup_key_2 = 63
hint_blink = off
display_kind = 2
local_printer = LASERJET
report_form_type = 2
output_capability = 9
network_printer_4 = HALL
modules = PB AR TH
display_words = 1 2 3 -4
lpt1 = file:out/lpt1.txt
period_date = 03-31-91
)", "/base");
  const std::string& c = s.suite_config;
  EXPECT_EQ(s.data_directory, "/base/data");
  // An absolute path ignores the base directory, unlike the relative data directory above.
  EXPECT_EQ(s.suite_directory, "/opt/suite");
  EXPECT_EQ(s.home_program, "PBMMENU");
  EXPECT_EQ(s.lpt1, "file:/base/out/lpt1.txt");
  EXPECT_EQ(sc::CompanyCode(c), "AB ");
  // The ten letters are filled up with 20 blanks to the field's width of 30.
  EXPECT_EQ(sc::CompanyName(c), "The Agency" + std::string(20, ' '));
  EXPECT_EQ(sc::NetworkFlag(c), 2);
  EXPECT_EQ(sc::FramePair(c).fg, 15);
  EXPECT_EQ(sc::ListPair(c).bg, 3);
  EXPECT_EQ(sc::BorderColour(c), 4);
  // 31 is the highest colour number a pair accepts.
  EXPECT_EQ(sc::MessagePair(c).fg, 31);
  EXPECT_TRUE(sc::DayFirst(c));
  // Type 3 alone is set, to form 12 on device D, which checks the offset of one entry within the
  // table.
  EXPECT_EQ(sc::DefaultFormNumber(c, 3), 12);
  EXPECT_EQ(sc::DefaultOutputDevice(c, 3), "D");
  EXPECT_EQ(sc::ReportReturn(c), 5);
  EXPECT_EQ(sc::JobTicketModule(c), "1");
  EXPECT_EQ(sc::MoModule(c), "0");
  EXPECT_EQ(sc::JobEstimateModule(c), "1");
  EXPECT_EQ(sc::CbModule(c), "1");
  EXPECT_EQ(sc::LookupKey2(c), 63);
  EXPECT_TRUE(sc::HintBlinkOff(c));
  EXPECT_EQ(c[180 - 1], 'X');  // the hint-off flag stands at position 180
  // The setting stores the character 2, while the accessor is expected to return 1 for it.
  EXPECT_EQ(sc::DisplayKind(c), 1);
  EXPECT_EQ(sc::LocalPrinterName(c), "LASERJET       ");
  EXPECT_EQ(sc::ReportFormType(c), 2);
  EXPECT_EQ(sc::OutputCapabilityCode(c), 9);
  // The last printer is used because an error in the name length would shift it the furthest.
  EXPECT_EQ(sc::NetworkPrinterName(c, 4), "HALL           ");
  // The setters must overwrite in place; a longer or shorter string would mean one of them
  // inserted or dropped characters.
  EXPECT_EQ(c.size(), static_cast<std::size_t>(sc::kLastPosition));
  // PB, AR and TH are elements 0, 3 and 6 of the flags.
  EXPECT_EQ(s.module_flags, (std::array<std::int16_t, 7>{1, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(s.display_words, (std::array<std::int16_t, 4>{1, 2, 3, -4}));

  const frame::ChainArea chain = BuildChainArea(s, "01-02-91");
  EXPECT_EQ(chain.DataPath, "/base/data/");
  // The period date from the text takes precedence over the date passed in.
  EXPECT_EQ(chain.PeriodDate, "03-31-91");
  EXPECT_EQ(chain.HomeProgram, "PBMMENU");
  EXPECT_EQ(chain.SuiteConfig, c);
  // StartMode depends on the program chosen, so BuildChainArea must leave it empty.
  EXPECT_TRUE(chain.StartMode.empty());
}

TEST(SuiteSettings, DefaultsSetEveryReadPositionAndLeaveTheRestBlank) {
  // Empty text is valid and shows the defaults alone.
  const SuiteSettings s = ParseSettings("", "/");
  const std::string& c = s.suite_config;
  EXPECT_EQ(sc::NetworkFlag(c), 0);  // a blank there would read as networked
  EXPECT_FALSE(sc::DayFirst(c));
  EXPECT_EQ(sc::CompanyCode(c), "   ");
  EXPECT_EQ(sc::ReportFormType(c), 1);
  EXPECT_EQ(c[4], ' ');    // position 5: not read by the programs
  EXPECT_EQ(c[299 - 1], ' ');
  // With no period_date set, the date passed in comes through unchanged.
  EXPECT_EQ(BuildChainArea(s, "03-07-91").PeriodDate, "03-07-91");
}

TEST(SuiteSettings, NetworkQueues) {
  const SuiteSettings s = ParseSettings("network_queue_0 = front.desk\nnetwork_queue_3 = studio_2\n", "/");
  // Queues not mentioned stay empty, and the number in the key picks the element.
  EXPECT_EQ(s.network_queues, (std::array<std::string, 5>{"front.desk", "", "", "studio_2", ""}));
}

TEST(SuiteSettings, BadLinesAreRefusedWithTheirNumber) {
  // Several entries sit just past a limit: 256 for a byte, 6 for a form type, queue 5 of 0 to 4.
  // Others have the wrong shape, such as one colour instead of two, or a start mode that is empty
  // once its quotes are removed.
  const char* bad[] = {
      "no equals sign",        "unknown_key = 1",          "network_flag = 256",
      "frame_colour = 15",     "date_order = sideways",     "module_jt = maybe",
      "home_program = ../x",   "home_program = TOOLONGNAME", "lpt1 = /dev/lp0",
      "modules = PB XX",       "form_type_1 = 3",           "period_date = 1991-03-07",
      "start_mode = \"\"",     "report_form_type = 6",
      "network_queue_0 = -d",  "network_queue_4 = two words", "network_queue_5 = front",
      "station_id = ../B",     "station_id = .",
      "station_id = AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
  };
  for (const char* line : bad) {
    // Streaming the line into the assertion names the entry that was wrongly accepted.
    EXPECT_THROW(ParseSettings(std::string("# first\n") + line + "\n", "/"), SettingsError) << line;
  }
  try {
    ParseSettings("\n\nbogus = 1\n", "/");
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

TEST(ProgramList, ListProgramsGoThroughReportOptions) {
  SuiteSettings s;
  s.home_program = "XQMMENU";
  s.start_mode = "1";
  int lists = 0;
  for (const SuiteProgram& p : SuitePrograms()) {
    const StartPlan plan = PlanStart(p, s);
    if (p.list_program) {
      ++lists;
      EXPECT_EQ(plan.switch_to, "RPTOPTS");
      EXPECT_EQ(plan.start_mode, "1");
      // The list program's own name travels in NextProgram, since the switch itself goes to
      // RPTOPTS.
      EXPECT_EQ(plan.next_program, p.name);
    } else {
      EXPECT_EQ(plan.switch_to, p.name);
      EXPECT_EQ(plan.next_program, "XQMMENU");
      // A program's own start mode replaces the configured "1", as for the second IDXBUILD entry.
      EXPECT_EQ(plan.start_mode, p.start_mode.empty() ? "1" : p.start_mode);
      EXPECT_EQ(plan.sort_data_file, p.name == "IDXBUILD" ? "XQREIDX.CTL" : "");
    }
  }
  EXPECT_EQ(SuitePrograms().size(), 19u);  // the eighteen, IDXBUILD twice
  EXPECT_EQ(lists, 6);
}

TEST(ProgramList, FirstLetterCyclesThroughMatches) {
  const auto& programs = SuitePrograms();
  // Starting from -1 makes the search begin at the first program.
  const int first_j = NextWithLetter(-1, 'j');
  ASSERT_GE(first_j, 0);
  EXPECT_EQ(programs[first_j].name, "JOBEDIT");
  const int second_j = NextWithLetter(first_j, 'J');
  EXPECT_EQ(programs[second_j].name, "JOBLIST");
  // Two more steps from JOBLIST pass one further match and wrap round to JOBEDIT, so the list
  // holds three names with J. Adding another one changes this expectation.
  EXPECT_EQ(programs[NextWithLetter(NextWithLetter(second_j, 'J'), 'J')].name, "JOBEDIT");
  EXPECT_EQ(NextWithLetter(0, 'Z'), -1);
}

}  // namespace
}  // namespace tools
