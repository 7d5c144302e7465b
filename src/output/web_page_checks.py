"""The checks that the JSON file and the web page of the standings must pass, for the tests of
the writers' fixture (src/output/web_standings_test.py) and of the program's own runs
(src/run/web_end_to_end_test.py):

- the bytes of both files;
- the JSON against a closed copy of the published schema (every object of it with
  unevaluatedProperties false), and what that copy must refuse;
- tidy -q -e, no script, and no link but to a fragment, a relative path or a data: URL;
- where a table has a season: its trendNights and each row's trend of as many nights, tonight's
  rank last, and what the closed copy must refuse of them;
- in Debian's Chromium, driven by Debian's Selenium and chromedriver:
  - the page's texts and rows against the JSON, movement and its hidden words included, and
    on the current page each row's trend (its line's title) and each season's chart (its
    title and its legend of the first five rows);
  - at 360, 375, 768, 1280 and 1920 px, every row's rank, movement, name and total inside
    the viewport and its box, and no sideways scroll of the document;
  - under print emulation at the printable width of A4 landscape, every cell inside it, and
    no type below 8 pt;
  - axe-core (installed by npm ci from src/output/browser/package-lock.json) at every width
    and in print, with no violation of WCAG 2.2 A and AA or best practice, and no colour
    contrast left incomplete but for text out of view or under another element;
  - the contrast of every element's own text and every pseudo-element's content against
    what lies behind it, on screen and in print, apart from axe, which skips pseudo-elements
    and punctuation;
  - every line, marker and text of the season's charts and the rows' trend lines inside its
    SVG box, and every line and marker at 3:1 against the background, at every width and in
    print;
  - the PDF of Selenium's print_page, through pdftotext: each table's column headings on
    every page that holds its rows.
Other pages (the archive's index) get the same layout, axe-core and contrast checks at every
width and in print (check_other_page_in_browser).

use() names tidy, chromedriver, pdftotext and axe-core first.
"""
import base64
import copy
import os
import pathlib
import re
import subprocess
import tempfile

import jsonschema
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.print_page_options import PrintOptions

TOOLS = {"tidy": "tidy", "chromium": "/usr/bin/chromium", "chromedriver": "/usr/bin/chromedriver",
         "pdftotext": "pdftotext", "axe": None}
MEASURES = pathlib.Path(__file__).resolve().parent / "browser" / "page_measures.js"

# Screen widths and heights, from a phone to a desktop.
SCREENS = [(360, 780), (375, 812), (768, 1024), (1280, 900), (1920, 1080)]
# A4 landscape less the page's margins of 10 mm: 277 by 190 mm, at 96 px to the inch.
PRINT_WIDTH, PRINT_HEIGHT = 1046, 718
# No type on paper below 8 pt: 8 / 72 inch, at 96 px to the inch.
SMALLEST_PRINT = 8 * 96 / 72
AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa", "best-practice"]
# A colour contrast that axe leaves incomplete for these reasons lies out of view, or under
# another element: a row behind the sticky header, a cell scrolled away inside its box.
# contrastFailures checks those.
OUT_OF_VIEW = {"outsideViewport", "bgOverlap", "elmPartiallyObscured"}
# A colour contrast that axe leaves incomplete because the text stands in an SVG (imgNode, a
# <text> of a season's chart) or is only symbols (nonBmp: a name of block characters), as
# the start of the element's markup shows: contrastFailures measures those too, an SVG's
# text by its fill.
MEASURED_APART = {"imgNode": "<text", "nonBmp": "<"}
MINIMUM_CONTRAST = 4.5
# The lines and markers of a graphic, against the background: 3:1.
MINIMUM_LINE_CONTRAST = 3.0


def use(tidy: str, chromedriver: str, pdftotext: str, axe: str, chromium: str = "/usr/bin/chromium"):
    TOOLS.update(tidy=tidy, chromedriver=chromedriver, pdftotext=pdftotext, axe=axe,
                 chromium=chromium)


# The JSON file.

def closed(schema):
    """The schema with every object closed to members that it does not list."""
    schema = copy.deepcopy(schema)

    def close(node):
        if isinstance(node, dict):
            if node.get("type") == "object":
                node["unevaluatedProperties"] = False
            for value in node.values():
                close(value)
        elif isinstance(node, list):
            for value in node:
                close(value)
    close(schema)
    return schema


def validators(schema_path: pathlib.Path):
    """The published schema, which must be open, and its closed copy."""
    import json
    schema = json.loads(schema_path.read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    text = schema_path.read_text(encoding="utf-8")
    assert "additionalProperties" not in text and "unevaluatedProperties" not in text, \
        "the published schema must allow members that it does not list"
    assert schema["$id"] == "urn:kvscorer:standings:2", schema.get("$id")
    return (jsonschema.Draft202012Validator(schema),
            jsonschema.Draft202012Validator(closed(schema)))


def check_json(name: str, standings: dict, published, strict) -> list:
    errors = [f"{name}: {error.message} at {list(error.absolute_path)}"
              for error in strict.iter_errors(standings)]
    failures = errors[:10] + ([f"{name}: {len(errors) - 10} more errors"] if errors[10:] else [])
    if not published.is_valid(standings):
        failures.append(f"{name}: the published schema refuses it")
    if next(iter(standings)) != "version":
        failures.append(f"{name}: its first member is {next(iter(standings))!r}, not version")
    for table in ("systems", "players"):
        nights = standings.get(table, {}).get("trendNights")
        if nights is None:
            continue
        if nights != sorted(set(nights)):
            failures.append(f"{name}, {table}: the trend's nights {nights} are not oldest first")
        for row in standings[table]["rows"]:
            trend = row.get("trend") or []
            if len(trend) != len(nights) or trend[-1:] != [row["rank"]]:
                failures.append(f"{name}, {table}: the trend {trend} of rank {row['rank']} over "
                                f"{len(nights)} nights")
    return failures


def check_schema(published, strict, standings: dict) -> list:
    """The closed copy refuses every change that the file must never show, and the published
    schema takes a member that it does not know."""
    def broken(change):
        changed = copy.deepcopy(standings)
        change(changed)
        return changed
    system = lambda s: s["systems"]["rows"][0]
    player = lambda s: s["players"]["rows"][0]
    mistakes = {
        "a key of no meaning": lambda s: s.update(extra=1),
        "no version": lambda s: s.pop("version"),
        "version 1": lambda s: s.update(version=1),
        "no weights": lambda s: s.pop("weights"),
        "a key of no meaning in the weights": lambda s: s["weights"].update(extra=1),
        "a key of no meaning in a table": lambda s: s["systems"].update(extra=1),
        "a key of no meaning in a row": lambda s: system(s).update(extra=1),
        "a key of no meaning in a player's row": lambda s: player(s).update(extra=1),
        "a key of no meaning in a category": lambda s: system(s)["score"].update(extra=1),
        "a row without its previous rank": lambda s: system(s).pop("previous"),
        "a row without its movement": lambda s: system(s).pop("movement"),
        "a row without new": lambda s: system(s).pop("new"),
        "a new row with a previous rank": lambda s: system(s).update(new=True, previous=3,
                                                                     movement=1),
        "a previous rank of 0": lambda s: system(s).update(previous=0),
        "a category rank of 0": lambda s: system(s)["score"].update(rank=0),
        "a name with a trailing blank": lambda s: system(s).update(name="name "),
        "a name of 26 characters": lambda s: system(s).update(name="x" * 26),
        "a system with a BBS name": lambda s: system(s).update(bbs="BBS"),
        "a player without a BBS name": lambda s: player(s).pop("bbs"),
        "the first category under its own name":
            lambda s: system(s).update({s["firstCategory"]: system(s).pop("first")}),
        "a rank of 0": lambda s: system(s).update(rank=0),
        "a category without points": lambda s: system(s)["score"].pop("points"),
        "a date without its offset": lambda s: s.update(generated=s["generated"][:19]),
        "a previous date with an offset":
            lambda s: s["systems"].update(previousGenerated="2026-12-15T02:30:00+01:00"),
        "a table without previousListed": lambda s: s["players"].pop("previousListed"),
        "a negative previousListed": lambda s: s["players"].update(previousListed=-1),
        "a first category of no game": lambda s: s.update(firstCategory="forts"),
    }
    if "trendNights" in standings["systems"]:
        mistakes.update({
            "a trend rank of 0": lambda s: system(s)["trend"].__setitem__(0, 0),
            "a trend rank of 1000": lambda s: system(s)["trend"].__setitem__(0, 1000),
            "an empty trend": lambda s: system(s).update(trend=[]),
            "a row without its trend beside trendNights": lambda s: player(s).pop("trend"),
            "31 trend nights": lambda s: s["systems"].update(
                trendNights=["1995-01-%02d" % day for day in range(1, 32)]),
            "a trend night with its time":
                lambda s: s["systems"]["trendNights"].__setitem__(0, "1995-03-04T00:00:00"),
        })
    failures = [f"the closed schema takes {mistake}" for mistake, change in mistakes.items()
                if strict.is_valid(broken(change))]
    for place in (lambda s: s, lambda s: s["systems"], system, player):
        added = broken(lambda s: place(s).update(addedLater={"any": "thing"}))
        if not published.is_valid(added):
            failures.append("the published schema refuses a member added later")
    return failures


# The page's bytes and markup.

def check_bytes(name: str, data: bytes) -> list:
    failures = []
    if data.startswith(b"\xef\xbb\xbf"):
        failures.append(f"{name} begins with a BOM")
    if b"\r" in data:
        failures.append(f"{name} holds a CR")
    if not data.endswith(b"\n"):
        failures.append(f"{name} does not end with a line end")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as error:
        failures.append(f"{name} is no UTF-8: {error}")
    return failures


LINK = re.compile(r"""\shref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))""", re.I)
SCHEME = re.compile(r"^[a-z][a-z0-9+.-]*:", re.I)


def check_markup(name: str, page: bytes, directory: pathlib.Path) -> list:
    """tidy, no script, nothing fetched: links only to fragments, relative paths and data:
    URLs, which hold no link themselves."""
    failures = []
    path = directory / name
    path.write_bytes(page)
    tidy = subprocess.run([TOOLS["tidy"], "-q", "-e", str(path)], capture_output=True, text=True,
                          timeout=120)
    if tidy.returncode != 0 or tidy.stdout or tidy.stderr:
        failures.append(f"tidy on {name}: status {tidy.returncode}\n"
                        f"{tidy.stdout}{tidy.stderr}"[:2000])
    text = page.decode("utf-8")
    lower = text.lower()
    for outside in ("<script", "<img", "<iframe", "<object", "<embed", "@import", "url(",
                    " src=", "srcset=", "<base", "http-equiv"):
        if outside in lower:
            failures.append(f"{name} holds {outside!r}")
    if re.search(r"<[^>]*\son[a-z]+\s*=", lower):
        failures.append(f"{name} holds an event handler")
    for match in LINK.finditer(text):
        href = next(group for group in match.groups() if group is not None)
        if href.startswith("#"):
            continue
        if href.startswith("data:"):
            if re.search(r"href|src|url\(", href.replace("%28", "("), re.I):
                failures.append(f"{name}: a data: URL that links further: {href[:80]}")
            continue
        if SCHEME.match(href) or href.startswith("//") or href.startswith("/"):
            failures.append(f"{name}: a link that is not relative: {href[:80]}")
    return failures


# What the page must show of the JSON.

def footer_date(iso: str) -> str:
    year, month, day, hour, minute, second = re.match(
        r"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)", iso).groups()
    return f"{month}/{day}/{year} at {hour}:{minute}:{second}"


def places(count: int) -> str:
    return f"{count} place" if count == 1 else f"{count} places"


def expected_movement(row: dict, table: dict):
    """The movement cell's mark and its visually hidden words."""
    if table["previousListed"] == 0:
        return "", ""
    if row["new"]:
        return "NEW", "new entry"
    movement = row["movement"]
    if movement is None:
        return "", "previous rank unknown"
    if movement > 0:
        return f"\u25b2{movement}", f"up {places(movement)}"
    if movement < 0:
        return f"\u25bc{-movement}", f"down {places(-movement)}"
    return "=", "no change"


def category(c: dict) -> str:
    return "%3d/%-3d" % (c["rank"] or 0, c["points"])


def trend_text(trend: list) -> str:
    """The title of a row's trend line: its ranks, oldest first."""
    return "Ranks, oldest first: " + ", ".join(
        "not listed" if rank is None else str(rank) for rank in trend)


def has_trend(standings: dict, table: str, trend_column: bool) -> bool:
    """Whether the page shows the table's season: the current page of a table that has one."""
    return trend_column and "trendNights" in standings[table]


def expected_rows(standings: dict, table: str, trend_column: bool = True) -> list:
    rows = []
    for order, row in enumerate(standings[table]["rows"], 1):
        mark, hidden = expected_movement(row, standings[table])
        cells = [str(row["rank"]), row["name"]] + ([row["bbs"]] if table == "players" else []) + [
            str(row["total"]), category(row["first"]), category(row["score"]),
            category(row["networth"]), "-" if row["previous"] is None else str(row["previous"])]
        if has_trend(standings, table, trend_column):
            cells.append(trend_text(row["trend"]))
        rows.append({"id": f"{table}-{order}", "nameCell": "th:row", "mark": mark,
                     "hidden": hidden, "cells": cells})
    return rows


def movement_note(table: dict) -> str:
    if table["previousListed"] == 0:
        return "First night of the season"
    if table["previousGenerated"] is None:
        return ""
    return "movement since " + footer_date(table["previousGenerated"])


def expected_texts(standings: dict, json_link, previous_night: str = "", archive_index: str = "",
                   trend_column: bool = True) -> dict:
    title = f"{standings['game']} League {standings['league']}"
    generated = standings["generated"]
    offset = generated[19:]
    time = {"datetime": generated, "text": f"{footer_date(generated)} (UTC{offset})"}
    when = f"Standings of {time['text']}"
    systems, players = (movement_note(standings[t]) for t in ("systems", "players"))
    if systems == players:
        when += f"; {systems}" if systems else ""
    else:
        when += f"; Overall Rankings: {systems}" if systems else ""
        when += f"; Player Rankings: {players}" if players else ""
    leader = lambda t: standings[t]["rows"][0]["name"] if standings[t]["rows"] else "none"
    description = (f"Standings of {title} on {footer_date(generated)[:10]}. Leading system: "
                   f"{leader('systems')}. Leading player: {leader('players')}.")
    links = [["#systems", "Overall Rankings"], ["#players", "Player Rankings"]]
    if json_link:
        links.append([json_link, "JSON"])
    if previous_night:
        links.append([previous_night, "Previous night"])
    if archive_index:
        links.append([archive_index, "All nights"])
    first = standings["firstCategory"].capitalize()
    categories = [f"{first} Rank/Points", "Score Rank/Points", "Networth Rank/Points"]
    weights = standings["weights"]

    def box(table, caption, names):
        trend = ["Trend"] if has_trend(standings, table, trend_column) else []
        return {"id": table, "role": "region", "tabindex": "0", "label": caption,
                "caption": caption,
                "headings": ["Rank", "Movement"] + names + ["Total Score"] + categories +
                            ["Prev Rank"] + trend,
                "scopes": ["col"] * (len(names) + 7 + len(trend)),
                "foot": [f"total possible score is {standings[table]['possible']}"]}
    return {
        "title": title, "heading": title, "rules": ["\u2500" * 3] * 2, "when": when,
        "time": time, "links": links,
        "icon": "data:image/svg+xml,", "description": description, "ogTitle": title, "ogDescription": description,
        "ogType": "website", "ogOther": [],
        "boxes": [box("systems", "Overall Rankings", ["BBS Name"]),
                  box("players", "Player Rankings", ["Player Name", "BBS Name"])],
        "legend": [f"{weights['first']:2d} points for {standings['firstCategory']}  "
                   f"{weights['score']:2d} points for score  {weights['networth']:2d} points "
                   "for networth"],
        "scripts": 0,
    }


# The page in Chromium.

class Browser:
    """Debian's Chromium under Debian's chromedriver, through Selenium, with axe-core and the
    page's measures at hand."""

    def __enter__(self):
        options = webdriver.ChromeOptions()
        options.binary_location = TOOLS["chromium"]
        for argument in ("--headless", "--disable-gpu", "--no-first-run", "--disable-sync",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-quic"):
            options.add_argument(argument)
        # Chromium's sandbox cannot start as root.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(TOOLS["chromedriver"]), options=options)
        self.driver.set_script_timeout(600)
        self.axe = pathlib.Path(TOOLS["axe"]).read_text(encoding="utf-8")
        self.measures = MEASURES.read_text(encoding="utf-8")
        return self

    def __exit__(self, *_):
        self.driver.quit()

    def cdp(self, command: str, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def load(self, path: pathlib.Path):
        self.cdp("Emulation.setEmulatedMedia", media="screen")
        self.screen(1280, 900)
        self.driver.get(path.as_uri())
        self.driver.execute_script(self.axe)
        self.driver.execute_script(self.measures)

    def screen(self, width: int, height: int):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=1, mobile=False)
        # Let a layout of the new size happen before anything is measured.
        self.driver.execute_async_script(
            "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")

    def measure(self, function: str, *arguments):
        return self.driver.execute_script(f"return kvscorerMeasures.{function}(...arguments)",
                                          *arguments)

    def axe_results(self):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]},"
            " resultTypes: ['violations', 'incomplete'],"
            " checks: {'color-contrast': {options: {ignoreLength: true}}}})"
            ".then((r) => done({violations: r.violations, incomplete: r.incomplete}),"
            " (e) => done({error: String(e)}));", AXE_TAGS)

    def pdf(self) -> bytes:
        # The page as printing lays it out, without the emulated screen.
        self.cdp("Emulation.setEmulatedMedia", media="")
        self.cdp("Emulation.clearDeviceMetricsOverride")
        options = PrintOptions()
        options.orientation = "landscape"
        options.page_width, options.page_height = 21.0, 29.7
        options.margin_top = options.margin_bottom = 1.0
        options.margin_left = options.margin_right = 1.0
        options.shrink_to_fit = False
        return base64.b64decode(self.driver.print_page(options))


def axe_failures(where: str, results: dict) -> list:
    if "error" in results:
        return [f"{where}: axe failed: {results['error']}"]
    failures = []
    for violation in results["violations"]:
        nodes = [node["target"] for node in violation["nodes"][:5]]
        failures.append(f"{where}: axe: {violation['id']} ({len(violation['nodes'])} nodes, "
                        f"such as {nodes}): {violation['help']}")
    for result in results["incomplete"]:
        if result["id"] != "color-contrast":
            continue
        reasons = {}
        for node in result["nodes"]:
            reason = next((check.get("data") or {} for check in node["any"]), {})
            key = reason.get("messageKey", "default") if isinstance(reason, dict) else "default"
            if key in MEASURED_APART and node.get("html", "").startswith(MEASURED_APART[key]):
                continue
            if key not in OUT_OF_VIEW:
                reasons.setdefault(key, []).append(node["target"])
        for key, targets in reasons.items():
            failures.append(f"{where}: axe leaves the colour contrast of {len(targets)} "
                            f"elements incomplete ({key}), such as {targets[:5]}")
    return failures


def chart_failures(name: str, shown: list, standings: dict, trend_column: bool) -> list:
    """Each season's chart stands above its table, with its first five rows in its legend, and
    its title names the season's nights up to tonight: the trend's, or more of them (at most
    60) where the season is longer than the trend's 30."""
    failures = []
    expected = [table for table in ("systems", "players")
                if has_trend(standings, table, trend_column) and standings[table]["rows"]]
    if [chart["next"] for chart in shown] != expected:
        failures.append(f"{name}: charts above {[chart['next'] for chart in shown]}, "
                        f"seasons of {expected}")
        return failures
    captions = {"systems": "Overall Rankings", "players": "Player Rankings"}
    for table, chart in zip(expected, shown):
        rows = standings[table]["rows"][:5]
        nights = standings[table]["trendNights"]
        legend = [f"{chr(ord('A') + k)} {row['name']}" for k, row in enumerate(rows)]
        if chart["legend"] != legend:
            failures.append(f"{name}, {table}: the chart's legend {chart['legend']}, the JSON's "
                            f"first rows {legend}")
        found = re.fullmatch(
            re.escape(captions[table]) + r": the ranks of tonight's first (\d+) on the season's "
            r"(?:first night, (\S+)|(\d+) nights, (\S+) to (\S+))", chart["title"])
        if not found:
            failures.append(f"{name}, {table}: the chart's title {chart['title']!r}")
            continue
        lines, only, count, first, last = found.groups()
        count = int(count or 1)
        first, last = (only, only) if only else (first, last)
        if (int(lines) != len(rows) or last != nights[-1] or not len(nights) <= count <= 60 or
                (count <= 30 and (count != len(nights) or first != nights[0]))):
            failures.append(f"{name}, {table}: the chart's title {chart['title']!r}, the "
                            f"trend's nights {nights[0]} to {nights[-1]}")
    return failures


def graphics_failures(where: str, measured: dict, drawn: bool) -> list:
    failures = []
    if drawn and not measured["svgs"]:
        failures.append(f"{where}: no graphics measured")
    if measured["outsideCount"]:
        failures.append(f"{where}: {measured['outsideCount']} parts of graphics outside their "
                        f"boxes, such as {measured['outside'][:5]}")
    if measured["faintCount"]:
        failures.append(f"{where}: {measured['faintCount']} lines or markers below "
                        f"{MINIMUM_LINE_CONTRAST}:1, such as {measured['faint'][:5]}")
    return failures


def contrast_failures(where: str, measured: dict) -> list:
    if measured["failed"] == 0 and measured["checked"] > 0:
        return []
    return [f"{where}: {measured['failed']} of {measured['checked']} texts below "
            f"{MINIMUM_CONTRAST}:1, such as {measured['failures'][:5]}"]


def layout_failures(where: str, measured: dict, rows: int) -> list:
    failures = []
    if measured["rows"] != rows:
        failures.append(f"{where}: {measured['rows']} rows measured, {rows} listed")
    if measured["documentWidth"] > measured["viewport"]:
        failures.append(f"{where}: the document scrolls {measured['documentWidth']} px wide in "
                        f"a viewport of {measured['viewport']} px")
    if measured["outsideCount"]:
        failures.append(f"{where}: {measured['outsideCount']} cells out of view, such as "
                        f"{measured['outside'][:5]}")
    return failures


def pdf_failures(where: str, pdf: bytes, standings) -> list:
    """Each table's column headings stand on every page of the PDF that holds its rows, just
    above the first of them there."""
    with tempfile.TemporaryDirectory(prefix="kvscorer-print-") as scratch:
        path = pathlib.Path(scratch) / "page.pdf"
        path.write_bytes(pdf)
        text = subprocess.run([TOOLS["pdftotext"], "-layout", str(path), "-"],
                              capture_output=True, check=True, timeout=300).stdout.decode()
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    # The words of each header row, which pdftotext may lay on more than one line; a soft
    # hyphen may break "Movement".
    words = {"systems": ["Rank", "Move", "BBS Name", "Total", "Rank/Points", "Prev"],
             "players": ["Rank", "Move", "Player Name", "BBS Name", "Total", "Rank/Points",
                         "Prev"]}
    captions = {"Overall Rankings": "systems", "Player Rankings": "players"}
    rows = {"systems": 0, "players": 0}
    headless = {}
    failures = []
    table = None
    for number, page in enumerate(pages, 1):
        lines = page.replace("\u00ad", "").splitlines()
        started = set()
        for at, line in enumerate(lines):
            stripped = line.strip()
            # The foot of a table ("total possible score is") repeats on its pages too.
            if stripped in captions:
                table = captions[stripped]
            elif table and re.match(r"\(\s*\d+\)", stripped):
                rows[table] += 1
                if table in started:
                    continue
                started.add(table)
                above = "\n".join(lines[max(0, at - 4):at])
                missing = [word for word in words[table] if word not in above]
                if missing or above.count("Rank/Points") != 3:
                    headless.setdefault(table, []).append(number)
    for name, numbers in headless.items():
        failures.append(f"{where}: {len(numbers)} of the {len(pages)} pages, such as "
                        f"{numbers[:5]}, hold rows of the {name} without their column "
                        "headings above them")
    for name in rows:
        if standings and rows[name] != len(standings[name]["rows"]):
            failures.append(f"{where}: the PDF shows {rows[name]} rows of the {name}, the JSON "
                            f"{len(standings[name]['rows'])}")
    print(f"{where}: {len(pages)} pages")
    return failures


def check_in_browser(browser: Browser, name: str, path: pathlib.Path, standings,
                     json_link: str = "", previous_night: str = "", archive_index: str = "",
                     trend_column: bool = True) -> list:
    """The page in Chromium: its texts and rows against the JSON's `standings` (unless None,
    for a JSON file that is not valid), with the links to the JSON file, the previous night
    and the archive's index where given, and the season of each table that has one where the
    page shows it (`trend_column`: the current page, not a night's in the archive); its
    layout, graphics, axe-core and its contrast at every width and in print, and its PDF."""
    browser.load(path)
    failures = check_against_json(browser, name, standings, json_link, previous_night,
                                  archive_index, trend_column) if standings else []
    rows = browser.driver.execute_script("return document.querySelectorAll('tbody tr').length")
    drawn = bool(standings) and any(has_trend(standings, table, trend_column)
                                    for table in ("systems", "players"))
    for width, height in SCREENS:
        where = f"{name} at {width} px"
        browser.screen(width, height)
        failures += layout_failures(where, browser.measure("layout", False, 0), rows)
        failures += graphics_failures(where, browser.measure("graphics", MINIMUM_LINE_CONTRAST),
                                      drawn)
        failures += axe_failures(where, browser.axe_results())
        failures += contrast_failures(where, browser.measure("contrastFailures", MINIMUM_CONTRAST))
    where = f"{name} in print"
    browser.cdp("Emulation.setEmulatedMedia", media="print")
    browser.screen(PRINT_WIDTH, PRINT_HEIGHT)
    measured = browser.measure("layout", True, PRINT_WIDTH)
    failures += layout_failures(where, measured, rows)
    failures += graphics_failures(where, browser.measure("graphics", MINIMUM_LINE_CONTRAST),
                                  drawn)
    small = browser.measure("smallType", SMALLEST_PRINT)
    if small:
        failures.append(f"{where}: {len(small)} texts below 8 pt, such as {small[:5]}")
    failures += axe_failures(where, browser.axe_results())
    failures += contrast_failures(where, browser.measure("contrastFailures", MINIMUM_CONTRAST))
    failures += pdf_failures(where, browser.pdf(), standings)
    return failures


def check_other_page_in_browser(browser: Browser, name: str, path: pathlib.Path) -> list:
    """Another page (the archive's index) in Chromium: no sideways scroll, axe-core and the
    contrast of every text at every width and in print."""
    browser.load(path)
    failures = []
    for width, height in SCREENS + [(PRINT_WIDTH, PRINT_HEIGHT)]:
        printed = (width, height) == (PRINT_WIDTH, PRINT_HEIGHT)
        where = f"{name} in print" if printed else f"{name} at {width} px"
        browser.cdp("Emulation.setEmulatedMedia", media="print" if printed else "screen")
        browser.screen(width, height)
        failures += layout_failures(where, browser.measure("layout", False, 0), 0)
        failures += axe_failures(where, browser.axe_results())
        failures += contrast_failures(where, browser.measure("contrastFailures", MINIMUM_CONTRAST))
    return failures


def check_against_json(browser: Browser, name: str, standings: dict, json_link: str,
                       previous_night: str = "", archive_index: str = "",
                       trend_column: bool = True) -> list:
    """The page's texts, rows and charts, as Chromium shows them, against the JSON."""
    failures = []
    shown = browser.measure("texts")
    expected = expected_texts(standings, json_link, previous_night, archive_index, trend_column)
    for box in shown["boxes"]:
        box["headings"] = [heading.replace("\u00ad", "") for heading in box["headings"]]
        sticky, max_height, overflow = box.pop("sticky"), box.pop("maxHeight"), box.pop("overflow")
        if sticky != "sticky" or max_height == "none" or overflow != "auto":
            failures.append(f"{name}: the box {box['id']} is no scroll box with a sticky header: "
                            f"{sticky}, {max_height}, {overflow}")
    shown["icon"] = shown["icon"][:len(expected["icon"])]
    for key, want in expected.items():
        if shown[key] != want:
            failures.append(f"{name}: the page shows the {key} {shown[key]!r}, the JSON "
                            f"{want!r}")
    failures += chart_failures(name, browser.measure("charts"), standings, trend_column)
    for table in ("systems", "players"):
        got, want = browser.measure("rows", table), expected_rows(standings, table, trend_column)
        shown_words = [row["id"] for row in got if row.pop("hiddenWidth") > 1]
        if shown_words:
            failures.append(f"{name}, {table}: the hidden words of {shown_words[:5]} show")
        if len(got) != len(want):
            failures.append(f"{name}, {table}: {len(got)} rows on the page, {len(want)} in the "
                            "JSON")
        failures += [f"{name}, {table}: the page shows {g}, the JSON {w}"
                     for g, w in zip(got, want) if g != w][:10]
    return failures
