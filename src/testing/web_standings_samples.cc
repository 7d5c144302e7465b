// Writes the JSON file or the web page of a test league, or the UTF-8 of every byte of code
// page 437, to standard output, for the tests that hand them to real parsers and a browser:
//   kvscorer_web_standings_samples hostile|game-b json|html
//   kvscorer_web_standings_samples cp437
#include <cstdio>
#include <string>
#include <string_view>

#include "output/standings_html.h"
#include "output/standings_json.h"
#include "testing/web_standings_fixture.h"
#include "text/cp437_unicode.h"

int main(int argc, char** argv) {
  using namespace kvscorer;
  std::string text;
  if (argc == 2 && std::string_view(argv[1]) == "cp437") {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    text = utf8FromCp437(bytes);
  } else if (argc == 3) {
    const std::string_view league = argv[1];
    const std::string_view form = argv[2];
    if ((league != "hostile" && league != "game-b") || (form != "json" && form != "html")) return 2;
    const WebStandings standings =
        league == "hostile" ? testing::hostileWebStandings() : testing::gameBWebStandings();
    text = form == "json"
               ? standingsJson(standings)
               : standingsHtml(standings,
                               {.json = league == "hostile" ? testing::hostileJsonLink() : "",
                                .archiveIndex = "",
                                .previousNight = ""});
  } else {
    std::fputs("usage: kvscorer_web_standings_samples hostile|game-b json|html | cp437\n", stderr);
    return 2;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
