/*
 * Compares the writer's complete output byte for byte, so indentation, separators and the final
 * line feed are checked along with the values. The cases cover nested layouts, string escapes and
 * the limits of the integer range, each with a fresh writer.
 */
#include "text/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kvscorer {
namespace {

TEST(JsonWriter, LaysOutNestedContainersOnLinesOrOnOneLine) {
  JsonWriter json;
  json.beginObject();
  json.key("name");
  json.string("league");
  json.key("empty");
  // An empty container closes on its opening line even in the line layout.
  json.beginObject();
  json.endObject();
  json.key("none");
  json.beginArray();
  json.endArray();
  json.key("rows");
  json.beginArray();
  for (int rank = 1; rank <= 2; ++rank) {
    json.beginObject(JsonWriter::Layout::kOneLine);
    json.key("rank");
    json.integer(rank);
    json.key("previous");
    json.null();
    json.key("new");
    // False in the first row and true in the second, so both words appear.
    json.boolean(rank == 2);
    json.key("score");
    json.beginObject();  // on the row's line too
    json.key("rank");
    json.integer(-rank);
    json.key("list");
    // Asks for the default line layout, yet comes out as "[0, 1]" because the row two levels up is
    // on one line.
    json.beginArray();
    json.integer(0);
    json.integer(1);
    json.endArray();
    json.endObject();
    json.endObject();
  }
  json.endArray();
  json.key("weights");
  json.beginArray(JsonWriter::Layout::kOneLine);
  json.endArray();
  json.endObject();
  EXPECT_EQ(json.text(),
            "{\n"
            "  \"name\": \"league\",\n"
            "  \"empty\": {},\n"
            "  \"none\": [],\n"
            "  \"rows\": [\n"
            "    {\"rank\": 1, \"previous\": null, \"new\": false, \"score\": {\"rank\": -1, "
            "\"list\": [0, 1]}},\n"
            "    {\"rank\": 2, \"previous\": null, \"new\": true, \"score\": {\"rank\": -2, "
            "\"list\": [0, 1]}}\n"
            "  ],\n"
            "  \"weights\": []\n"
            "}\n");
}

TEST(JsonWriter, EscapesQuotesBackslashesAndEveryControlCharacter) {
  struct Case {
    // Not a C string, so that an input can hold a NUL: the control character case passes its
    // length of 4 to keep the leading one.
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\BBS\\", R"("C:\\BBS\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1B\x1F", 4), R"("\u0000\u0001\u001b\u001f")"},
      // Only what JSON requires: the slash, DEL and UTF-8 stand as they are.
      {"</script>\x7F", "\"</script>\x7F\""},
      {"Café ┌─┐ ¢", "\"Café ┌─┐ ¢\""},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    JsonWriter json;
    json.string(c.in);
    // A lone string is itself the outermost value, hence the line feed.
    EXPECT_EQ(json.text(), std::string(c.out) + "\n") << c.out;
  }
  // Names are escaped like string values: a"b comes out as "a\"b".
  JsonWriter key;
  key.beginObject(JsonWriter::Layout::kOneLine);
  key.key("a\"b");
  key.integer(1);
  key.endObject();
  EXPECT_EQ(key.text(), "{\"a\\\"b\": 1}\n");
}

TEST(JsonWriter, WritesIntegersWholeAtBothEndsOfTheirRange) {
  JsonWriter json;
  json.beginArray(JsonWriter::Layout::kOneLine);
  json.integer(0);
  json.integer(-32768);
  // The minimum has no positive counterpart in 64 bits, so a writer that negated it before taking
  // digits would overflow.
  json.integer(std::numeric_limits<std::int64_t>::min());
  json.integer(std::numeric_limits<std::int64_t>::max());
  json.endArray();
  EXPECT_EQ(json.text(), "[0, -32768, -9223372036854775808, 9223372036854775807]\n");
}

}  // namespace
}  // namespace kvscorer
