#!/usr/bin/python3
"""End-to-end tests of the standings for the web (--json FILE --html FILE) of a built scorer,
here or under an emulator: over the sample league, a full-scale league of each game and a
hostile league, each scored twice so that the second run shows previous ranks, the JSON file
parses and is valid under docs/kvscorer-standings.schema.json; its rows are the plain forms'
rows in every column that each bulletin shows; tidy passes the page; headless Chromium shows
the JSON's rows in the page's tables, no script, and no page wider than a phone's screen; and
the sample league's JSON file and page are the golden ones, but for the instant they were
generated.

    web_end_to_end_test.py PROJECT_DIR KVSCORER MAKE_LEAGUE TIDY CHROMIUM [EMULATOR ...]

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

import jsonschema

PROJECT = pathlib.Path(sys.argv[1])
SCORER, MAKE_LEAGUE = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
TIDY, CHROMIUM = sys.argv[4], sys.argv[5]
EMULATOR = sys.argv[6:]
UPDATE = os.environ.get("KVSCORER_UPDATE_GOLDEN") == "1"

sys.path.insert(0, str(PROJECT / "src" / "output"))
from web_page_checks import check_bytes, check_page, check_widths, use  # noqa: E402

SAMPLE_LEAGUE = PROJECT / "examples/league"
SAMPLE_GOLDEN = PROJECT / "src/run/testdata/sample-league"
SCHEMA = PROJECT / "docs/kvscorer-standings.schema.json"
EOL = b"\r\n"

GENERATED_JSON = re.compile(rb'"generated": "[^"]*"')
GENERATED_PAGE = re.compile(rb"generated on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d")


def timeless(data: bytes) -> bytes:
    data = GENERATED_JSON.sub(b'"generated": "YYYY-MM-DDTHH:MM:SS+HH:MM"', data)
    return GENERATED_PAGE.sub(b"generated on MM/DD/YYYY at HH:MM:SS", data)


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
                row[category] = {"rank": int(found.group(4 + 2 * at)),
                                 "points": int(found.group(5 + 2 * at))}
        row.update(rank=int(found.group(1)), name=found.group(2).rstrip(" "),
                   total=int(found.group(3)))
        rows.append(row)
    return rows


def check_rows(league: str, directory: pathlib.Path, standings: dict) -> list:
    failures = []
    first = standings["firstCategory"]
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
                seen.update(first=row[first], score=row["score"], networth=row["networth"])
            rows.append(seen)
        if len(rows) != len(shown):
            failures.append(f"{league}: {len(rows)} {table} in the JSON, {len(shown)} in {name}")
        failures += [f"{league}, {table} row {number}: the JSON {got}, {name} {want}"
                     for number, (got, want) in enumerate(zip(rows, shown), 1) if got != want]
    return failures


def sample_league(scratch: pathlib.Path) -> pathlib.Path:
    league = scratch / "sample"
    shutil.copytree(SAMPLE_LEAGUE, league)
    return league


def full_scale(game: str):
    def lay(scratch: pathlib.Path) -> pathlib.Path:
        league = scratch / f"game-{game.lower()}"
        league.mkdir()
        done = subprocess.run(EMULATOR + [MAKE_LEAGUE, str(league), "999", "3", game],
                              capture_output=True,
                              timeout=120)
        assert done.returncode == 0, done.stderr
        return league
    return lay


def ranking_line(rank: int, name: bytes, bbs: bytes = None) -> bytes:
    line = b"(%3d) " % rank + name[:28].ljust(28)
    return line + (b" %16s %s" % (b"31,007", bbs) if bbs is not None else b"      412")


def hostile_league(scratch: pathlib.Path) -> pathlib.Path:
    """Names with markup, quotes, a backslash, control bytes (an OSC 52 sequence among them),
    box-drawing and accented bytes of code page 437, and two that share their shown 25
    characters."""
    league = scratch / "hostile"
    league.mkdir()
    names = [b"<script>alert(1)</script>", b"Tom & Jerry's Place", b'The "Quoted" Board',
             b"Back\\slash BBS", b"\x1b]52;c;aGVsbG8=\x07 Clip", b"\xc4\xc4\xb3 Box \xda\xbf",
             b"Caf\x82 \x9b\x9d Na\xa8ve", b"Collision Name Number One A",
             b"Collision Name Number One B", b"Tab\there\x7f"]
    header = [b"", b"     Top of the league", b"", b" Rank  Name", b" ----  ----"]
    for party in ("BBS", "PLY"):
        for number, suffix in enumerate(("REG", "SCORE", "WORTH")):
            order = names[number:] + names[:number]
            lines = header + [ranking_line(rank, name, names[-rank] if party == "PLY" else None)
                              for rank, name in enumerate(order, 1)] + [b"", b" The end."]
            (league / f"{party}{suffix}.TXT").write_bytes(EOL.join(lines) + EOL)
    (league / "KVSCORER.CFG").write_bytes(EOL.join([b".", b"<&>", b"BBOO", b"3", b"2", b"1"]) + EOL)
    return league


LEAGUES = [("sample", sample_league), ("game-a", full_scale("A")), ("game-b", full_scale("B")),
           ("hostile", hostile_league)]
IN_A_BROWSER = ("sample", "hostile")


def main() -> int:
    use(TIDY, CHROMIUM)
    validator = jsonschema.Draft202012Validator(json.loads(SCHEMA.read_text(encoding="utf-8")))
    failures = []
    with tempfile.TemporaryDirectory(prefix="kvscorer-web-end-to-end-") as scratch:
        scratch = pathlib.Path(scratch)
        pages = scratch / "pages"
        pages.mkdir()
        for name, lay in LEAGUES:
            league = lay(scratch)
            score(league)  # a first run, whose ranks the second shows as previous ranks
            data, page = score(league)
            failures += check_bytes(f"{name}.json", data) + check_bytes(f"{name}.html", page)
            standings = json.loads(data.decode("utf-8"))
            failures += [f"{name}.json: {error.message} at {list(error.absolute_path)}"
                         for error in validator.iter_errors(standings)]
            failures += check_rows(name, league, standings)
            if name in IN_A_BROWSER:
                failures += check_page(name, page, standings, pages, scratch / f"dom-{name}")
                failures += check_widths(pages, scratch / f"widths-{name}", name)
            else:
                tidy = subprocess.run([TIDY, "-q", "-e", "-"], input=page, capture_output=True,
                                      timeout=120)
                if tidy.returncode != 0 or tidy.stdout or tidy.stderr:
                    failures.append(f"tidy on {name}.html: {tidy.stdout + tidy.stderr!r}"[:2000])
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
    print("ok the JSON files are valid and the plain forms' rows, the pages tidy and the "
          "browser's tables the JSON's, the sample league's files the golden ones")
    return 0


if __name__ == "__main__":
    sys.exit(main())
