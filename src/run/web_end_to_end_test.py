#!/usr/bin/python3
"""End-to-end tests of the standings for the web (--json FILE --html FILE) of a built scorer,
here or under an emulator, over two real nights of each league: the sample league (its
shipped plain forms are the night before), a full-scale league of each game and a hostile
league, whose second night's bulletins differ from the first's (entries move, one leaves and
one comes new: another seed and first entry of the league maker). Of the second night:

- the JSON file is valid under the closed copy of docs/kvscorer-standings.schema.json, and its
  rows are the plain forms' rows in every column that each bulletin shows, with the movement
  and new entries that the two nights give;
- the page passes tidy, and in Chromium, driven by Selenium, shows the JSON's rows, fits
  every screen from 360 to 1920 px and A4 landscape paper, passes axe-core and a contrast
  check of its own at every width and in print, and prints each table's headings on every
  page (web_page_checks.py); the full-scale page stays under 1.2 MB;
- the sample league's JSON file and page are the golden ones, but for the instant they were
  generated (the <time>, the description and og:description of the page).

    web_end_to_end_test.py PROJECT_DIR KVSCORER MAKE_LEAGUE TIDY CHROMEDRIVER PDFTOTEXT AXE_JS
                           [EMULATOR ...]

With KVSCORER_UPDATE_GOLDEN=1 in the environment the golden files are written instead.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

PROJECT = pathlib.Path(sys.argv[1])
SCORER, MAKE_LEAGUE = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
EMULATOR = sys.argv[8:]
UPDATE = os.environ.get("KVSCORER_UPDATE_GOLDEN") == "1"

sys.path.insert(0, str(PROJECT / "src" / "output"))
from web_page_checks import (Browser, check_bytes, check_in_browser, check_json,  # noqa: E402
                             check_markup, use, validators)

SAMPLE_LEAGUE = PROJECT / "examples/league"
SAMPLE_GOLDEN = PROJECT / "src/run/testdata/sample-league"
SCHEMA = PROJECT / "docs/kvscorer-standings.schema.json"
EOL = b"\r\n"
LARGEST_PAGE = 1_200_000


def timeless(data: bytes) -> bytes:
    """The JSON file or page without the instant of its run: the JSON's generated, the page's
    <time> and the date in its description and og:description."""
    data = re.sub(rb'"generated": "[^"]*"', b'"generated": "#"', data)
    data = re.sub(rb'<time datetime="[^"]*">[^<]*</time>', b"<time>#</time>", data)
    return re.sub(rb'(content="Standings of [^"]* on )\d\d/\d\d/\d{4}\.', rb"\1#.", data)


def score(directory: pathlib.Path):
    """Runs the scorer in the league's directory with both files of the standings; returns
    the JSON file and the page."""
    done = subprocess.run(EMULATOR + [SCORER, "--json", "standings.json", "--html",
                                      "standings.html"], cwd=directory, capture_output=True,
                          timeout=300)
    assert done.returncode == 0 and done.stderr == b"", (directory.name, done.returncode,
                                                         done.stderr)
    return (directory / "standings.json").read_bytes(), (directory / "standings.html").read_bytes()


def plain_rows(directory: pathlib.Path, name: str, players: bool) -> list:
    """The rows of a plain form, in the columns that it shows, as the JSON gives them."""
    rows = []
    for line in (directory / name).read_bytes().split(EOL):
        if not line.startswith(b"("):
            continue
        text = line.decode("cp437")
        previous = None
        if text.endswith(" -"):
            tail = 5 if players else 4
        else:
            tail = 6 if players else 5
            previous = int(text[-tail:])
        text = text[:-tail]
        row = {"previous": previous}
        if players:
            row["bbs"] = text[-25:].rstrip(" ")
            text = text[:-28]
            found = re.fullmatch(r"\(\s*(\d+)\) (.*)    \s*(-?\d+)", text)
        else:
            found = re.fullmatch(r"\(\s*(\d+)\) (.*)    \s*(-?\d+)    \s*(-?\d+)/(-?\d+)\s+"
                                 r"(-?\d+)/(-?\d+)\s+(-?\d+)/(-?\d+) *", text)
            for at, category in enumerate(("first", "score", "networth")):
                rank = int(found.group(4 + 2 * at))
                row[category] = {"rank": rank or None, "points": int(found.group(5 + 2 * at))}
        row.update(rank=int(found.group(1)), name=found.group(2).rstrip(" "),
                   total=int(found.group(3)))
        rows.append(row)
    return rows


def check_rows(league: str, directory: pathlib.Path, standings: dict) -> list:
    failures = []
    for table, name, players in (("systems", "KVSCORES.TXT", False),
                                 ("players", "KVPLAYER.TXT", True)):
        shown = plain_rows(directory, name, players)
        rows = []
        for row in standings[table]["rows"]:
            seen = {"previous": row["previous"], "rank": row["rank"], "name": row["name"],
                    "total": row["total"]}
            if players:
                seen["bbs"] = row["bbs"]
            else:
                seen.update(first=row["first"], score=row["score"], networth=row["networth"])
            rows.append(seen)
            movement = None if row["previous"] is None else row["previous"] - row["rank"]
            if row["movement"] != movement:
                failures.append(f"{league}, {table}: the movement of {row}")
        if len(rows) != len(shown):
            failures.append(f"{league}: {len(rows)} {table} in the JSON, {len(shown)} in {name}")
        failures += [f"{league}, {table} row {number}: the JSON {got}, {name} {want}"
                     for number, (got, want) in enumerate(zip(rows, shown), 1) if got != want]
    return failures


def check_nights(league: str, before: dict, after: dict) -> list:
    """The second night against the first: the previous standings that it read are the first
    night's, entries moved, and of each table one left and one came new, which is new."""
    failures = []
    for table in ("systems", "players"):
        first = {row["name"]: row for row in before[table]["rows"]}
        second = after[table]
        names = {row["name"] for row in second["rows"]}
        if second["previousListed"] != len(before[table]["rows"]):
            failures.append(f"{league}, {table}: previousListed {second['previousListed']}, "
                            f"the first night listed {len(before[table]['rows'])}")
        if second["previousGenerated"] != before["generated"][:19] and table == "players":
            failures.append(f"{league}, {table}: previousGenerated "
                            f"{second['previousGenerated']}, the first night {before['generated']}")
        left = [name for name in first if name not in names]
        came = [row["name"] for row in second["rows"] if row["name"] not in first]
        moved = [row for row in second["rows"] if row["movement"] not in (0, None)]
        newcomers = [row["name"] for row in second["rows"] if row["new"]]
        if not left or not came or not moved:
            failures.append(f"{league}, {table}: of the two nights {len(left)} left, "
                            f"{len(came)} came and {len(moved)} moved")
        # A newcomer whose shown name another entry shares is not new, but unknown.
        if not set(newcomers) <= set(came) or not newcomers:
            failures.append(f"{league}, {table}: new {newcomers}, came {came}")
    return failures


def sample_league(scratch: pathlib.Path):
    """The sample league: its shipped plain forms are the night before."""
    league = scratch / "sample"
    shutil.copytree(SAMPLE_LEAGUE, league)
    before = {table: {"rows": [{"name": row["name"]} for row in plain_rows(
        league, name, table == "players")]} for table, name in
        (("systems", "KVSCORES.TXT"), ("players", "KVPLAYER.TXT"))}
    before["generated"] = "2026-12-15T02:30:00"
    return league, before, score(league)


def full_scale(game: str):
    def nights(scratch: pathlib.Path):
        league = scratch / f"game-{game.lower()}"
        league.mkdir()
        standings = None
        for seed, first in ((1, 0), (2, 1)):
            done = subprocess.run(EMULATOR + [MAKE_LEAGUE, str(league), "999", "3", game,
                                              str(seed), str(first)],
                                  capture_output=True, timeout=120)
            assert done.returncode == 0, done.stderr
            night = score(league)
            standings = standings or json.loads(night[0])
        return league, standings, night
    return nights


def ranking_line(rank: int, name: bytes, bbs: bytes = None) -> bytes:
    line = b"(%3d) " % rank + name[:28].ljust(28)
    return line + (b" %16s %s" % (b"31,007", bbs) if bbs is not None else b"      412")


HOSTILE_NAMES = [b"<script>alert(1)</script>", b"Tom & Jerry's Place", b'The "Quoted" Board',
                 b"Back\\slash BBS", b"\x1b]52;c;aGVsbG8=\x07 Clip", b"\xc4\xc4\xb3 Box \xda\xbf",
                 b"Caf\x82 \x9b\x9d Na\xa8ve", b"Collision Name Number One A",
                 b"Collision Name Number One B", b"Tab\there\x7f", b"  Two  blanks  between"]


def lay_hostile(league: pathlib.Path, names: list):
    header = [b"", b"     Top of the league", b"", b" Rank  Name", b" ----  ----"]
    for party in ("BBS", "PLY"):
        for number, suffix in enumerate(("REG", "SCORE", "WORTH")):
            order = names[number:] + names[:number]
            lines = header + [ranking_line(rank, name, names[-rank] if party == "PLY" else None)
                              for rank, name in enumerate(order, 1)] + [b"", b" The end."]
            (league / f"{party}{suffix}.TXT").write_bytes(EOL.join(lines) + EOL)


def hostile_league(scratch: pathlib.Path):
    """Names with markup, quotes, a backslash, control bytes (an OSC 52 sequence among them),
    box-drawing and accented bytes of code page 437, inner blanks, and two that share their
    shown 25 characters; on the second night the order changes, one leaves and one comes."""
    league = scratch / "hostile"
    league.mkdir()
    (league / "KVSCORER.CFG").write_bytes(EOL.join([b".", b"<&>", b"BBOO", b"3", b"2", b"1"]) + EOL)
    lay_hostile(league, HOSTILE_NAMES[:-1])
    before = json.loads(score(league)[0])
    second = HOSTILE_NAMES[1:]
    lay_hostile(league, second[3:] + second[:3])
    return league, before, score(league)


LEAGUES = [("sample", sample_league), ("game-a", full_scale("A")), ("game-b", full_scale("B")),
           ("hostile", hostile_league)]


def main() -> int:
    use(*sys.argv[4:8])
    published, strict = validators(SCHEMA)
    failures = []
    with tempfile.TemporaryDirectory(prefix="kvscorer-web-end-to-end-") as scratch, \
            Browser() as browser:
        scratch = pathlib.Path(scratch)
        pages = scratch / "pages"
        pages.mkdir()
        for name, nights in LEAGUES:
            league, before, (data, page) = nights(scratch)
            failures += check_bytes(f"{name}.json", data) + check_bytes(f"{name}.html", page)
            standings = json.loads(data.decode("utf-8"))
            invalid = check_json(f"{name}.json", standings, published, strict)
            failures += invalid
            if not invalid:
                failures += check_rows(name, league, standings)
                failures += check_nights(name, before, standings)
            if len(page) >= LARGEST_PAGE:
                failures.append(f"{name}: the page takes {len(page)} bytes")
            failures += check_markup(f"{name}.html", page, pages)
            failures += check_in_browser(browser, name, pages / f"{name}.html",
                                         None if invalid else standings, "standings.json")
            print(f"{name}: the page of {len(page)} bytes checked")
            if name == "sample":
                for golden, produced in (("standings.json", data), ("standings.html", page)):
                    if UPDATE:
                        (SAMPLE_GOLDEN / golden).write_bytes(produced)
                    elif timeless(produced) != timeless((SAMPLE_GOLDEN / golden).read_bytes()):
                        failures.append(f"sample league: {golden} differs from "
                                        f"{SAMPLE_GOLDEN / golden}")
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    print("ok two nights of each league: the JSON files valid and the plain forms' rows, the "
          "pages tidy, the JSON's rows in view on every screen and on paper, with no axe-core "
          "violation and every text's contrast 4.5:1, the sample league's files the golden ones")
    return 0


if __name__ == "__main__":
    sys.exit(main())
