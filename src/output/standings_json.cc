/*
 * Builds the document in one forward pass: standingsJson opens the outer object and hands its
 * JsonWriter to writeTable, which hands it on to writeCategory and writeTrendRank, so the order of
 * the calls is the order of the members in the text. Each key must be followed by exactly one
 * value, which is why an absent value is written as null and not skipped. A 0 that stands for no
 * rank in a category, a previous rank or a trend becomes null here.
 */
#include "output/standings_json.h"

#include <cstdlib>

#include "text/json_writer.h"
#include "text/text_format.h"

namespace kvscorer {

std::string iso8601WithoutOffset(const DateTime& instant) {
  return formatText("%04d-%02d-%02dT%02d:%02d:%02d", instant.year, instant.month, instant.day,
                    instant.hour, instant.minute, instant.second);
}

// The sign is chosen from the signed offset and the digits from its absolute value, since dividing
// -30 by 60 gives 0 and would lose the minus: -30 becomes "-00:30", and -570 becomes "-09:30".
std::string iso8601(const DateTime& instant) {
  const int offset = std::abs(instant.utcOffsetMinutes);
  return iso8601WithoutOffset(instant) + formatText("%c%02d:%02d",
                                                    instant.utcOffsetMinutes < 0 ? '-' : '+',
                                                    offset / 60, offset % 60);
}

namespace {

void writeCategory(JsonWriter& json, const char* name, const CategoryStanding& category) {
  json.key(name);
  json.beginObject();
  json.key("rank");
  if (category.rank == 0) {
    json.null();
  } else {
    json.integer(category.rank);
  }
  json.key("points");
  json.integer(category.points);
  json.endObject();
}

// A rank on a night of the trend, null where the entry was not listed.
void writeTrendRank(JsonWriter& json, int rank) {
  if (rank > 0) {
    json.integer(rank);
  } else {
    json.null();
  }
}

void writeTable(JsonWriter& json, const char* name, const WebTable& table, bool players) {
  // Taken once for the table, so that "trendNights" and the rows' "trend" rest on the same nights
  // and stand or fall together.
  const std::optional<TableTrend> trend = latestSeason(table, kRowTrendNights);
  json.key(name);
  json.beginObject();
  json.key("possible");
  json.integer(table.possible);
  json.key("previousListed");
  json.integer(table.previousListed);
  json.key("previousGenerated");
  if (table.previousGenerated) {
    json.string(iso8601WithoutOffset(*table.previousGenerated));
  } else {
    json.null();
  }
  if (trend) {
    json.key("trendNights");
    json.beginArray(JsonWriter::Layout::kOneLine);
    for (const NightDate& night : trend->nights) json.string(nightDateText(night));
    json.endArray();
  }
  json.key("rows");
  json.beginArray();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const WebRow& row = table.rows[r];
    json.beginObject(JsonWriter::Layout::kOneLine);
    json.key("rank");
    json.integer(row.rank);
    json.key("total");
    json.integer(row.total);
    json.key("previous");
    if (row.previous == 0) {
      json.null();
    } else {
      json.integer(row.previous);
    }
    json.key("movement");
    // The condition asks whether there is a movement, not whether it differs from 0: a movement of
    // 0 is written as 0.
    if (const std::optional<int> movement = movementOf(row)) {
      json.integer(*movement);
    } else {
      json.null();
    }
    json.key("new");
    json.boolean(isNewEntry(row, table));
    json.key("name");
    json.string(webText(row.name));
    if (players) {
      json.key("bbs");
      json.string(webText(row.bbs));
    }
    writeCategory(json, "first", row.first);
    writeCategory(json, "score", row.score);
    writeCategory(json, "networth", row.networth);
    if (trend) {
      json.key("trend");
      json.beginArray();
      // The ranks are found by the row's position, so they must be in the order of table.rows;
      // sorting or filtering the rows alone would give a row another's trend.
      for (int rank : trend->ranks[r]) writeTrendRank(json, rank);
      json.endArray();
    }
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

}  // namespace

std::string standingsJson(const WebStandings& standings) {
  JsonWriter json;
  json.beginObject();
  json.key("version");
  json.integer(kStandingsJsonVersion);
  json.key("league");
  json.string(webText(standings.leagueId));
  json.key("game");
  // Unlike the names and the league id, the game and the first category do not pass through
  // webText.
  json.string(standings.game);
  json.key("generated");
  json.string(iso8601(standings.generated));
  json.key("weights");
  json.beginObject(JsonWriter::Layout::kOneLine);
  json.key("first");
  json.integer(standings.weights.firstCategory);
  json.key("score");
  json.integer(standings.weights.score);
  json.key("networth");
  json.integer(standings.weights.networth);
  json.endObject();
  json.key("firstCategory");
  json.string(standings.firstCategory);
  writeTable(json, "systems", standings.systems, false);
  writeTable(json, "players", standings.players, true);
  json.endObject();
  return json.text();
}

}  // namespace kvscorer
