/*
 * Checks the whole index page against a golden file for a season of nights, and the body of the
 * page for an archive that holds none.
 */
#include "output/nights_html.h"

#include <gtest/gtest.h>

#include "testing/season_fixture.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

TEST(NightsHtml, TheSeasonAsAWhole) {
  testing::expectGolden(
      nightsHtml(testing::kSeasonGame, testing::kSeasonLeagueId, testing::seasonNightsFixture()),
      "output/testdata/season/index.html");
}

TEST(NightsHtml, AnArchiveWithoutNightsHasNoTable) {
  const std::string page = nightsHtml("Heron's Peak", "42", {});
  // Compared from here on only, so that a change of the style does not touch this test.
  const std::size_t main = page.find("<main>");
  ASSERT_NE(main, std::string::npos);
  EXPECT_EQ(page.substr(main),
            "<main>\n<h1>Heron's Peak League 42</h1>\n<p>The archive holds no night yet.</p>\n"
            "</main>\n</body>\n</html>\n");
}

}  // namespace
}  // namespace kvscorer
