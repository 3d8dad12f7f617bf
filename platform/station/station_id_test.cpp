/*
 * Checks which texts pass as an id, how others are made to pass, and that StationId falls back to
 * a derived name when the setting is not valid.
 */
#include "platform/station/station_id.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(StationIdTest, ValidIdsArePlainNames) {
  // The last two cases stand on either side of the limit: 40 digits pass, 41 do not.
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
  setenv(kStationEnv, "../etc", 1);  // not a valid id: derived instead
  const std::string derived = StationId();
  unsetenv(kStationEnv);
  EXPECT_TRUE(IsValidStationId(derived)) << derived;
  // With the setting gone the id must equal the one derived while the setting was invalid.
  EXPECT_EQ(StationId(), derived);
}

}  // namespace
}  // namespace platform
