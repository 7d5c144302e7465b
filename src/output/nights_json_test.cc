/*
 * Checks the JSON index against a golden file for a season of nights, and in full for an archive
 * without any.
 */
#include "output/nights_json.h"

#include <gtest/gtest.h>

#include "testing/season_fixture.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

TEST(NightsJson, TheSeasonAsAWhole) {
  testing::expectGolden(
      nightsJson(testing::kSeasonGame, testing::kSeasonLeagueId, testing::seasonNightsFixture()),
      "output/testdata/season/index.json");
}

TEST(NightsJson, AnArchiveWithoutNights) {
  // The blanks after the league id must not reach the output.
  EXPECT_EQ(nightsJson("Heron's Peak", "42   ", {}),
            "{\n"
            "  \"version\": 1,\n"
            "  \"league\": \"42\",\n"
            "  \"game\": \"Heron's Peak\",\n"
            "  \"nights\": []\n"
            "}\n");
}

}  // namespace
}  // namespace kvscorer
