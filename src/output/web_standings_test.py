#!/usr/bin/python3
"""Gives the JSON file and the web page of the writers' test leagues to real parsers and a
browser (web_page_checks.py): the JSON against the closed copy of its schema, which refuses
what the file must never hold, while the published schema takes members added later; the
page under tidy, without script or outside resource, and in Chromium, driven by Selenium,
at the widths of phones and desktops and in print, under axe-core and a contrast check of
its own, its PDF through pdftotext.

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
                             check_markup, check_schema, use, validators)

PROJECT, SAMPLES = pathlib.Path(sys.argv[1]), sys.argv[2]
LEAGUES = {"hostile": "data/%3C%26%3E%20%22standings%22.json", "game-b": ""}


def sample(league: str, form: str) -> bytes:
    return subprocess.run([SAMPLES, league, form], capture_output=True, check=True,
                          timeout=60).stdout


def main() -> int:
    use(*sys.argv[3:7])
    published, strict = validators(PROJECT / "docs" / "kvscorer-standings.schema.json")
    failures = []
    with tempfile.TemporaryDirectory(prefix="kvscorer-web-") as scratch, Browser() as browser:
        scratch = pathlib.Path(scratch)
        for league, json_link in LEAGUES.items():
            data, page = sample(league, "json"), sample(league, "html")
            failures += check_bytes(f"{league}.json", data) + check_bytes(f"{league}.html", page)
            standings = json.loads(data.decode("utf-8"))
            invalid = check_json(f"{league}.json", standings, published, strict)
            failures += invalid
            if league == "hostile" and not invalid:
                failures += check_schema(published, strict, standings)
            failures += check_markup(f"{league}.html", page, scratch)
            failures += check_in_browser(browser, league, scratch / f"{league}.html",
                                         None if invalid else standings, json_link)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    print("ok the JSON valid and closed, the pages tidy, their rows the JSON's, in view from "
          "360 to 1920 px and on paper, with no axe-core violation and every text's contrast "
          "4.5:1")
    return 0


if __name__ == "__main__":
    sys.exit(main())
