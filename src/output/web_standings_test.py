#!/usr/bin/python3
"""Gives the JSON file and the web page of the test leagues to real parsers and a browser:

- the JSON parses with Python's json and is valid under docs/kvscorer-standings.schema.json
  (python3-jsonschema), and the schema refuses what the file must never hold;
- tidy -q -e passes the page without an error or a warning;
- the page holds no script and reaches for nothing outside itself;
- in headless Chromium (--dump-dom), the title, the heading, the captions, the column
  headings, each table's cells and the lines below the tables are what the JSON says;
- through a wrapper page served by python3 -m http.server on 127.0.0.1, the page at 360,
  375 and 1920 px wide scrolls no wider than its viewport, while at 375 px the systems'
  table scrolls in its own box.

    web_standings_test.py PROJECT_DIR SAMPLES TIDY CHROMIUM
(SAMPLES is kvscorer_web_standings_samples)
"""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from web_page_checks import check_bytes, check_page, check_schema, check_widths, use  # noqa: E402

PROJECT, SAMPLES, TIDY, CHROMIUM = sys.argv[1:5]
LEAGUES = ["hostile", "game-b"]


def sample(league: str, form: str) -> bytes:
    return subprocess.run([SAMPLES, league, form], capture_output=True, check=True,
                          timeout=60).stdout


def main() -> int:
    use(TIDY, CHROMIUM)
    schema = json.loads((pathlib.Path(PROJECT) / "docs" / "kvscorer-standings.schema.json")
                        .read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
    with tempfile.TemporaryDirectory(prefix="kvscorer-web-") as scratch:
        scratch = pathlib.Path(scratch)
        directory = scratch / "pages"
        directory.mkdir()
        for league in LEAGUES:
            data, page = sample(league, "json"), sample(league, "html")
            failures += check_bytes(f"{league}.json", data) + check_bytes(f"{league}.html", page)
            standings = json.loads(data.decode("utf-8"))
            failures += [f"{league}.json: {error.message} at {list(error.absolute_path)}"
                         for error in validator.iter_errors(standings)]
            if league == LEAGUES[0]:
                failures += check_schema(validator, standings)
            failures += check_page(league, page, standings, directory, scratch / f"dom-{league}")
            failures += check_widths(directory, scratch / f"widths-{league}", league)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    print("ok JSON valid and strict, page tidy, the browser's tables are the JSON's rows, "
          "no page wider than its screen")
    return 0


if __name__ == "__main__":
    sys.exit(main())
