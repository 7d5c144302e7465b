#include "common/shown_name.h"

namespace kvscorer {

ShownName::ShownName(std::string_view name) {
  for (char c : name.substr(0, kShownNameLength)) {
    if (c == '\0') break;
    unsigned char byte = static_cast<unsigned char>(c);
    characters_[length_++] = byte < 0x20 || byte == 0x7F ? '?' : c;
  }
}

}  // namespace kvscorer
