/*
 * Writes the archive's index as JSON, and gives the relative paths of a night's files, which the
 * web page's links use too. The season marks of both tables are worked out first over all nights,
 * and each night then takes those at its own index, so the nights have to be in date order.
 */
#include "output/nights_json.h"

#include "output/web_standings.h"
#include "text/json_writer.h"

namespace kvscorer {

std::string nightPagePath(const NightDate& date) {
  return nightDateText(date) + "/index.html";
}

std::string nightStandingsPath(const NightDate& date) {
  return nightDateText(date) + "/standings.json";
}

namespace {

void writeTable(JsonWriter& json, const char* name, const NightOfTable& table,
                const SeasonMark& mark) {
  json.key(name);
  json.beginObject();
  json.key("leader");
  if (table.leader) {
    // A leader with an empty name is written as an empty string, which readers can tell from the
    // null of a table that listed nobody.
    json.string(webText(*table.leader));
  } else {
    json.null();
  }
  json.key("startsSeason");
  json.boolean(mark.starts);
  json.key("endsSeason");
  json.boolean(mark.ends);
  json.endObject();
}

}  // namespace

std::string nightsJson(const std::string& game, const std::string& leagueId,
                       const std::vector<Night>& nights) {
  const std::vector<SeasonMark> systems = seasonMarks(nights, &Night::systems);
  const std::vector<SeasonMark> players = seasonMarks(nights, &Night::players);
  JsonWriter json;
  json.beginObject();
  json.key("version");
  // The number that ends the schema's "$id", so the two change together.
  json.integer(1);
  json.key("league");
  json.string(webText(leagueId));
  json.key("game");
  json.string(game);
  json.key("nights");
  json.beginArray();
  for (std::size_t i = 0; i < nights.size(); ++i) {
    const Night& night = nights[i];
    json.beginObject(JsonWriter::Layout::kOneLine);
    json.key("date");
    json.string(nightDateText(night.date));
    json.key("page");
    json.string(nightPagePath(night.date));
    json.key("standings");
    json.string(nightStandingsPath(night.date));
    writeTable(json, "systems", night.systems, systems[i]);
    writeTable(json, "players", night.players, players[i]);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text();
}

}  // namespace kvscorer
