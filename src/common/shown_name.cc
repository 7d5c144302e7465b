#include "common/shown_name.h"

#include <algorithm>
#include <cstring>

#include "text/shown_text.h"

namespace kvscorer {

ShownName::ShownName(std::string_view name) {
  std::size_t length = std::min(name.size(), std::size_t{kShownNameLength});
  if (length == 0) return;  // the view of no name may hold no pointer at all
  if (const void* end = std::memchr(name.data(), '\0', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(end) - name.data());
  }
  std::memcpy(characters_, name.data(), length);
  // Over the whole buffer, a fixed count that the compiler turns into a few vector steps:
  // every row of a bulletin and every look-up of a previous rank passes through here.
  for (char& c : characters_) c = shownByte(c);
  length_ = static_cast<std::uint8_t>(length);
}

}  // namespace kvscorer
