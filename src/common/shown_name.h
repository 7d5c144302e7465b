// A name as a ranking bulletin shows it: a system's, a player's or a player's BBS name.
//
// A row shows at most the first 25 characters of a name, and a NUL ends a name (the line
// reader has already made a NUL in a name's field blanks). The rest is the byte rule of every
// text from outside (text/shown_text.h): each byte from 0x01 to 0x1F, and 0x7F, is shown as
// "?", for the bulletins go to callers' terminals and a name must not carry control codes to
// them; bytes from 0x80 up stay, the letters of code page 437.
//
// The next run reads a name back from its row, so the previous ranks are matched on this
// shown form too.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvscorer {

// The most characters of a name that a row of a ranking bulletin shows.
inline constexpr int kShownNameLength = 25;

class ShownName {
 public:
  ShownName() = default;  // no name
  explicit ShownName(std::string_view name);

  std::string_view view() const { return std::string_view(characters_, length_); }
  // For the "%.*s" of a row.
  int length() const { return length_; }
  const char* data() const { return characters_; }

 private:
  // The shown characters, then filler: the buffer is whole vector steps long.
  char characters_[32] = {};
  std::uint8_t length_ = 0;
};

}  // namespace kvscorer
