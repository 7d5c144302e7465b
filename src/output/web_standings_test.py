#!/usr/bin/python3
"""Gives the JSON file and the web page of the writers' test leagues to real parsers and a
browser (web_page_checks.py): the JSON against the closed copy of its schema, which refuses
what the file must never hold, while the published schema takes members added later; the
page under tidy, without script or outside resource, and in Chromium, driven by Selenium,
at the widths of phones and desktops and in print, under axe-core and a contrast check of
its own, its PDF through pdftotext.

The leagues: the hostile one, a game B one without players, the hostile one with a season
of ten nights (its current page, with its Trend columns and charts, and its night's page in
the archive, without them) and a full-scale one with a season of 60 nights, whose page stays
under 2 MB (and under 1.2 MB without the season); and the archive's index of the test
season, as another page.

    web_standings_test.py PROJECT_DIR SAMPLES TIDY CHROMEDRIVER PDFTOTEXT AXE_JS
(SAMPLES is kvscorer_web_standings_samples)
"""
import json
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from web_page_checks import (Browser, check_bytes, check_in_browser, check_json,  # noqa: E402
                             check_markup, check_other_page_in_browser, check_schema, use,
                             validators)

PROJECT, SAMPLES = pathlib.Path(sys.argv[1]), sys.argv[2]
HOSTILE_JSON = "data/%3C%26%3E%20%22standings%22.json"
# Each page: the league of the samples program, the page's form, its links (the JSON file,
# the previous night, the archive's index), whether it shows the season, and the largest
# size that it may take.
PAGES = [
    ("hostile", "hostile", "html", (HOSTILE_JSON, "", ""), True, None),
    ("game-b", "game-b", "html", ("", "", ""), True, None),
    ("season", "season", "html",
     (HOSTILE_JSON, "nights/1995-03-13/index.html", "nights/index.html"), True, None),
    ("night", "season", "night-html",
     ("standings.json", "../1995-03-13/index.html", "../index.html"), False, None),
    ("full-scale-60", "full-scale-60", "html", ("standings.json", "", ""), True, 2_000_000),
    ("full-scale", "full-scale", "html", ("standings.json", "", ""), True, 1_200_000),
]


def sample(*arguments: str) -> bytes:
    return subprocess.run([SAMPLES, *arguments], capture_output=True, check=True,
                          timeout=60).stdout


def main() -> int:
    use(*sys.argv[3:7])
    published, strict = validators(PROJECT / "docs" / "kvscorer-standings.schema.json")
    failures = []
    with tempfile.TemporaryDirectory(prefix="kvscorer-web-") as scratch, Browser() as browser:
        scratch = pathlib.Path(scratch)
        standings_of = {}
        for league in dict.fromkeys(page[1] for page in PAGES):
            data = sample(league, "json")
            failures += check_bytes(f"{league}.json", data)
            standings = json.loads(data.decode("utf-8"))
            invalid = check_json(f"{league}.json", standings, published, strict)
            failures += invalid
            if league in ("hostile", "season") and not invalid:
                failures += check_schema(published, strict, standings)
            standings_of[league] = None if invalid else standings
        nights = standings_of["full-scale-60"]
        if nights and [len(nights[t]["trendNights"]) for t in ("systems", "players")] != [30, 30]:
            failures.append("full-scale-60.json: the trend is not of the latest 30 nights")
        for name, league, form, (json_link, previous, index), trend, largest in PAGES:
            page = sample(league, form)
            failures += check_bytes(f"{name}.html", page)
            if largest and len(page) >= largest:
                failures.append(f"{name}: the page takes {len(page)} bytes")
            failures += check_markup(f"{name}.html", page, scratch)
            # The full-scale page without a season is the full-scale runs' (web_end_to_end_test).
            if name != "full-scale":
                failures += check_in_browser(browser, name, scratch / f"{name}.html",
                                             standings_of[league], json_link, previous, index,
                                             trend)
        index = sample("index")
        failures += check_bytes("index.html", index) + check_markup("index.html", index, scratch)
        failures += check_other_page_in_browser(browser, "index", scratch / "index.html")
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    print("ok the JSON valid and closed, the pages tidy, their rows, trends and charts the "
          "JSON's, in view from 360 to 1920 px and on paper, every graphic inside its box, with "
          "no axe-core violation, every text's contrast 4.5:1 and every line's 3:1, and the "
          "archive's index likewise")
    return 0


if __name__ == "__main__":
    sys.exit(main())
