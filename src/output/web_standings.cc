#include "output/web_standings.h"

#include "text/cp437_unicode.h"

namespace kvscorer {

std::string webText(std::string_view shown) {
  const std::size_t last = shown.find_last_not_of(' ');
  return utf8FromCp437(last == std::string_view::npos ? std::string_view()
                                                      : shown.substr(0, last + 1));
}

const char* firstCategoryName(FirstCategory category) {
  return category == FirstCategory::kRegions ? "regions" : "land";
}

}  // namespace kvscorer
