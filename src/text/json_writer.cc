/*
 * Builds the JSON text by appending, with a stack of open containers that decides separators, line
 * breaks and indentation. Each value calls beforeValue(), appends itself and calls afterValue(); a
 * container spreads these steps over begin() and end(). Nothing checks the order of calls, so that
 * stays with the caller.
 */
#include "text/json_writer.h"

#include <charconv>

namespace kvscorer {

void JsonWriter::newLine() {
  text_ += '\n';
  text_.append(2 * levels_.size(), ' ');
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    // key() has already written the separator and line, so the value only clears the flag.
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) text_ += level.oneLine ? ", " : ",";
  if (!level.oneLine) newLine();
  level.empty = false;
}

// Relies on end() popping its level first: an empty stack then means that the outermost value is
// complete.
void JsonWriter::afterValue() {
  if (levels_.empty()) text_ += '\n';
}

void JsonWriter::begin(char opening, Layout layout) {
  beforeValue();
  text_ += opening;
  // A container inside a one-line container is on that line too.
  const bool oneLine = layout == Layout::kOneLine || (!levels_.empty() && levels_.back().oneLine);
  // Pushed after beforeValue(), which must see the enclosing level.
  levels_.push_back(Level{.oneLine = oneLine});
}

// Needs an open container. Popping before newLine() indents the closing bracket like the line that
// opened it; an empty container stays "{}" or "[]".
void JsonWriter::end(char closing) {
  const Level level = levels_.back();
  levels_.pop_back();
  if (!level.empty && !level.oneLine) newLine();
  text_ += closing;
  afterValue();
}

void JsonWriter::key(std::string_view name) {
  beforeValue();
  quoted(name);
  text_ += ": ";
  afterKey_ = true;
}

void JsonWriter::string(std::string_view utf8) {
  beforeValue();
  quoted(utf8);
  afterValue();
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  // The longest value, the int64 minimum, takes 20 characters.
  char digits[24];
  const std::to_chars_result done = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, done.ptr);
  afterValue();
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  text_ += value ? "true" : "false";
  afterValue();
}

void JsonWriter::null() {
  beforeValue();
  text_ += "null";
  afterValue();
}

void JsonWriter::quoted(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  text_ += '"';
  for (char c : utf8) {
    // Where char is signed, UTF-8 bytes above 0x7F would be negative and pass for control
    // characters below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        text_ += "\\\"";
        break;
      case '\\':
        text_ += "\\\\";
        break;
      case '\b':
        text_ += "\\b";
        break;
      case '\t':
        text_ += "\\t";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\f':
        text_ += "\\f";
        break;
      case '\r':
        text_ += "\\r";
        break;
      default:
        if (byte < 0x20) {
          text_ += "\\u00";
          text_ += kHex[byte >> 4];
          text_ += kHex[byte & 0xF];
        } else {
          text_ += c;
        }
    }
  }
  text_ += '"';
}

}  // namespace kvscorer
