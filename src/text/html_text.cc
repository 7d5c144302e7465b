/*
 * Escapes in a single pass over the input, so the "&" of a reference just written is never escaped
 * again; other bytes are copied unchanged.
 */
#include "text/html_text.h"

namespace kvscorer {

std::string htmlText(std::string_view utf8) {
  std::string html;
  html.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

}  // namespace kvscorer
