/*
 * Checks the id rules at their edges, then the choice between a set and a derived id through the
 * real process environment. The environment tests change one shared variable, so they unset it
 * before they end.
 */
#include "platform/station/station_id.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <string>

#include "platform/program_error.h"

namespace platform {
namespace {

TEST(StationIdTest, ValidIdsArePlainNames) {
  // The two digit strings are 40 and 41 bytes long: the longest id accepted and the shortest
  // refused for length.
  struct Case { const char* text; bool valid; } cases[] = {
      {"A", true}, {"host-pts-3", true}, {"ws_01", true}, {"", false}, {"a/b", false},
      {"..", false}, {"a b", false}, {"0123456789012345678901234567890123456789", true},
      {"01234567890123456789012345678901234567890", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidStationId(c.text), c.valid) << c.text;
}

TEST(StationIdTest, SanitizedIdKeepsNoSeparator) {
  EXPECT_EQ(SanitizedStationId("host-pts/3"), "host-pts-3");
  EXPECT_EQ(SanitizedStationId("../x"), "---x");
  EXPECT_EQ(SanitizedStationId(""), "station");
  EXPECT_EQ(SanitizedStationId(std::string(60, 'a')).size(), 40u);
}

TEST(StationIdTest, SettingNamesTheStationAndADerivedIdIsStable) {
  setenv(kStationEnv, "WS7", 1);
  EXPECT_EQ(StationId(), "WS7");
  EXPECT_EQ(StationSettingProblem(), "");
  setenv(kStationEnv, "", 1);  // empty: derived, as when unset
  // Derived while the variable is empty and compared below with it unset, so one check covers both
  // cases and the repeatability.
  const std::string derived = StationId();
  unsetenv(kStationEnv);
  EXPECT_TRUE(IsValidStationId(derived)) << derived;
  EXPECT_EQ(StationId(), derived);
  EXPECT_EQ(StationSettingProblem(), "");
}

// A set id that is not valid is refused with a message naming it, and is
// never replaced by the derived one.
TEST(StationIdTest, AnInvalidSettingIsRefusedNotReplaced) {
  // The first two break the byte rule, the last only the length rule.
  const std::string ids[] = {"../B", ".", std::string(60, 'A')};
  for (const std::string& id : ids) {
    setenv(kStationEnv, id.c_str(), 1);
    EXPECT_EQ(StationSettingProblem(), "SUITE_STATION: \"" + id + "\" is not a station id (1 to 40 letters, digits, - or _)");
    EXPECT_THROW(StationId(), ProgramError) << id;
  }
  unsetenv(kStationEnv);
}

}  // namespace
}  // namespace platform
