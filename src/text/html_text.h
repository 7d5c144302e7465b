// Text for HTML: UTF-8 that stands as text in an element or a quoted attribute, whatever it
// holds, with "&", "<", ">" and '"' as character references.
#pragma once

#include <string>
#include <string_view>

namespace kvscorer {

std::string htmlText(std::string_view utf8);

}  // namespace kvscorer
