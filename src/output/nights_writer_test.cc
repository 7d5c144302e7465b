/*
 * Writes nights as text and reads them back with readNights, so that the writer and the reader are
 * held to the same form.
 */
#include "output/nights_writer.h"

#include <gtest/gtest.h>

#include "input/nights_reader.h"
#include "testing/season_fixture.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using namespace std::string_literals;

TEST(NightsWriter, TheSeasonAsAWholeAndBackAsItWas) {
  const std::vector<Night> nights = testing::seasonNightsFixture();
  const std::string text = nightsText(nights);
  testing::expectGolden(text, "output/testdata/season/NIGHTS.TXT");
  const NightsRead read = readNights(text);
  EXPECT_EQ(read.form, NightsRead::Form::kCurrent);
  EXPECT_TRUE(read.droppedLines.empty());
  EXPECT_EQ(read.nights, nights);
}

TEST(NightsWriter, ALeaderGoesInAsARowShowsItSoThatItsLineReadsBack) {
  // The leaders are std::string, and the one with a NUL has the s suffix: made from a plain
  // literal it would end at the NUL before the writer saw it.
  const struct {
    const char* what;
    std::string leader;
    std::string written;
  } cases[] = {
      {"trailing blanks", "Starfall Outpost BBS     ", "Starfall Outpost BBS"},
      {"only blanks", "     ", ""},
      {"control bytes, a TAB and a line end", "A\tB\nC\r\x1b[0m\x7f", "A?B?C??[0m?"},
      {"more than 25 characters", "1234567890123456789012345678", "1234567890123456789012345"},
      {"a NUL ends it", "Al\0pha"s, "Al"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Night night{{2026, 1, 3}, {c.leader, true}, {std::nullopt, false}};
    const std::string text = nightsText({night});
    // The name of blanks gives "*:" with nothing after it, while the missing player leader gives
    // "-" alone. A TAB kept in a name would add a field to the line, so it becomes "?".
    EXPECT_EQ(text, "kvscorer nights 1\n2026-01-03\t*:" + c.written + "\t-\n");
    const NightsRead read = readNights(text);
    ASSERT_EQ(read.nights.size(), 1u);
    EXPECT_EQ(read.nights[0].systems.leader, c.written);
  }
  EXPECT_EQ(nightsText({}), "kvscorer nights 1\n");
}

}  // namespace
}  // namespace kvscorer
