// A small writer of JSON text, for the standings file.
//
// Hand-made: the sample build needs only a compiler, CMake and make, so no JSON library.
//
// The layout is fixed, so that the same values always give the same bytes: each member or
// element on a line of its own, indented by two blanks for each level, or, for a container
// begun with Layout::kOneLine (a row of a table), the whole container on one line, with
// ", " between its members. A member is `"name": value`. Lines end in LF, the outermost
// value too. Strings are UTF-8 and go out as they are, apart from `"`, `\` and the control
// characters below 0x20, which are escaped: \b \t \n \f \r, the others as \u00XX.
//
// The caller writes one well-formed value: a key before each member of an object, none in
// an array, and every container ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvscorer {

class JsonWriter {
 public:
  enum class Layout { kLines, kOneLine };

  void beginObject(Layout layout = Layout::kLines) { begin('{', layout); }
  void endObject() { end('}'); }
  void beginArray(Layout layout = Layout::kLines) { begin('[', layout); }
  void endArray() { end(']'); }
  // The name of the member whose value comes next.
  void key(std::string_view name);

  void string(std::string_view utf8);
  void integer(std::int64_t value);
  void boolean(bool value);
  void null();

  // What has been written: the whole text once the outermost value is complete.
  const std::string& text() const { return text_; }

 private:
  struct Level {
    bool oneLine;
    bool empty = true;
  };

  void begin(char opening, Layout layout);
  void end(char closing);
  // What stands before a value: its separator and line, unless a key went before it.
  void beforeValue();
  void afterValue();
  void newLine();
  void quoted(std::string_view utf8);

  std::vector<Level> levels_;
  bool afterKey_ = false;
  std::string text_;
};

}  // namespace kvscorer
