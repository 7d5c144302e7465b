"""The checks that the JSON file and the web page of the standings must pass, for the tests of
the writers' fixture (src/output/web_standings_test.py) and of the program's own runs
(src/run/web_end_to_end_test.py): its bytes; the schema, and what the schema must refuse;
tidy; what headless Chromium shows of the page against the JSON; and the page's width.
use() names tidy and Chromium first.
"""
import copy
import html.parser
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

import jsonschema


TIDY = "tidy"
CHROMIUM = "chromium"
WIDTHS = [360, 375, 1920]


def use(tidy: str, chromium_program: str):
    global TIDY, CHROMIUM
    TIDY, CHROMIUM = tidy, chromium_program


def chromium(profile: pathlib.Path, url: str) -> str:
    """The DOM of the page at `url` once it has loaded, as headless Chromium serialises it."""
    command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", f"--user-data-dir={profile}", "--virtual-time-budget=10000",
               "--dump-dom", url]
    # Chromium's sandbox cannot start as root.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    done = subprocess.run(command, capture_output=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError(f"chromium failed ({done.returncode}): {done.stderr[-2000:]!r}")
    return done.stdout.decode("utf-8")


class Page(html.parser.HTMLParser):
    """The texts of a page that the checks compare: title, heading, each table's caption,
    headings, body rows and foot, the paragraphs of the footer, and every element's name."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.scopes = []
        self.title = self.h1 = ""
        self.tables = []
        self.footer = []
        self.open = []  # the elements around the current text
        self.text = None  # the text being collected, or None

    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        self.open.append(tag)
        if tag == "table":
            self.tables.append({"caption": "", "headings": [], "rows": [], "foot": []})
        elif tag == "th":
            self.scopes.append(dict(attrs).get("scope"))
        elif tag == "tr" and "tbody" in self.open:
            self.tables[-1]["rows"].append([])
        if tag in ("title", "h1", "caption", "th", "td") or (tag == "p" and "footer" in self.open):
            self.text = ""

    def handle_endtag(self, tag):
        while self.open and self.open.pop() != tag:
            pass
        if self.text is None:
            return
        if tag == "title":
            self.title = self.text
        elif tag == "h1":
            self.h1 = self.text
        elif tag == "caption":
            self.tables[-1]["caption"] = self.text
        elif tag == "th":
            self.tables[-1]["headings"].append(self.text)
        elif tag == "td" and "tbody" in self.open:
            self.tables[-1]["rows"][-1].append(self.text)
        elif tag == "td" and "tfoot" in self.open:
            self.tables[-1]["foot"].append(self.text)
        elif tag == "p":
            self.footer.append(self.text)
        else:
            return
        self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


def expected_page(standings: dict) -> dict:
    """What the page must show for the JSON's standings, cell by cell as the bulletins do."""
    first = standings["firstCategory"]
    label = first.capitalize()
    previous = lambda row: "-" if row["previous"] is None else str(row["previous"])
    category = lambda c: f"{c['rank']}/{c['points']}"
    systems = standings["systems"]
    players = standings["players"]
    title = f"{standings['game']} League {standings['league']}"
    year, month, day, hour, minute, second = re.match(
        r"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)", standings["generated"]).groups()
    weights = standings["weights"]
    return {
        "title": title,
        "h1": title,
        "tables": [
            {"caption": "Overall Rankings",
             "headings": ["Rank", "BBS Name", "Total Score", f"{label} Rank/Points",
                          "Score Rank/Points", "Networth Rank/Points", "Prev Rank"],
             "rows": [[str(r["rank"]), r["name"], str(r["total"]), category(r[first]),
                       category(r["score"]), category(r["networth"]), previous(r)]
                      for r in systems["rows"]],
             "foot": [f"total possible score is {systems['possible']}"]},
            {"caption": "Player Rankings",
             "headings": ["Rank", "Player Name", "Total Score", "BBS Name", "Prev Rank"],
             "rows": [[str(r["rank"]), r["name"], str(r["total"]), r["bbs"], previous(r)]
                      for r in players["rows"]],
             "foot": [f"total possible score is {players['possible']}"]},
        ],
        "footer": [f"generated on {month}/{day}/{year} at {hour}:{minute}:{second}",
                   f"{weights['first']:2d} points for {first}  {weights['score']:2d} points for "
                   f"score  {weights['networth']:2d} points for networth"],
    }


def shown_page(dom: str) -> Page:
    page = Page()
    page.feed(dom)
    page.close()
    return page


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


def check_schema(validator, standings: dict) -> list:
    """The schema refuses every change that the file must never show."""
    def broken(change):
        changed = copy.deepcopy(standings)
        change(changed)
        return changed
    system = lambda s: s["systems"]["rows"][0]
    player = lambda s: s["players"]["rows"][0]
    first = standings["firstCategory"]
    other = "land" if first == "regions" else "regions"
    mistakes = {
        "a key of no meaning": lambda s: s.update(extra=1),
        "no weights": lambda s: s.pop("weights"),
        "a key of no meaning in a row": lambda s: system(s).update(extra=1),
        "a row without its previous rank": lambda s: system(s).pop("previous"),
        "a previous rank of 0": lambda s: system(s).update(previous=0),
        "a name with a trailing blank": lambda s: system(s).update(name="name "),
        "a name of 26 characters": lambda s: system(s).update(name="x" * 26),
        "a system with a BBS name": lambda s: system(s).update(bbs="BBS"),
        "a player without a BBS name": lambda s: player(s).pop("bbs"),
        "the other game's first category":
            lambda s: system(s).update({other: system(s).pop(first)}),
        "both first categories": lambda s: system(s).update({other: system(s)[first]}),
        "a rank of 0": lambda s: system(s).update(rank=0),
        "a category without points": lambda s: system(s)["score"].pop("points"),
        "a date without its offset": lambda s: s.update(generated=s["generated"][:19]),
        "a first category of no game": lambda s: s.update(firstCategory="forts"),
    }
    return [f"the schema takes {mistake}" for mistake, change in mistakes.items()
            if validator.is_valid(broken(change))]


def check_page(league: str, page: bytes, standings: dict, directory: pathlib.Path,
               profile: pathlib.Path) -> list:
    """tidy, what the page holds, and what Chromium shows of it against the JSON."""
    failures = []
    path = directory / f"{league}.html"
    path.write_bytes(page)
    tidy = subprocess.run([TIDY, "-q", "-e", str(path)], capture_output=True, text=True,
                          timeout=60)
    if tidy.returncode != 0 or tidy.stdout or tidy.stderr:
        failures.append(f"tidy on {league}.html: status {tidy.returncode}\n"
                        f"{tidy.stdout}{tidy.stderr}")
    text = page.decode("utf-8").lower()
    for outside in ("<script", "<link", "<img", "<iframe", "<object", "@import", "url(",
                    " src=", " href="):
        if outside in text:
            failures.append(f"{league}.html holds {outside!r}")
    if re.search(r"<[^>]*\son[a-z]+\s*=", text):
        failures.append(f"{league}.html holds an event handler")

    shown = shown_page(chromium(profile, path.as_uri()))
    if "script" in shown.elements:
        failures.append(f"{league}.html: the browser finds a script element")
    if any(scope != "col" for scope in shown.scopes):
        failures.append(f"{league}.html: headings scoped {shown.scopes}")
    expected = expected_page(standings)
    for part in ("title", "h1", "footer"):
        if getattr(shown, part) != expected[part]:
            failures.append(f"{league}.html: the browser shows the {part} "
                            f"{getattr(shown, part)!r}, the JSON {expected[part]!r}")
    if len(shown.tables) != 2:
        failures.append(f"{league}.html: {len(shown.tables)} tables")
    for table, want in zip(shown.tables, expected["tables"]):
        for part in ("caption", "headings", "foot"):
            if table[part] != want[part]:
                failures.append(f"{league}.html: the browser shows the {part} "
                                f"{table[part]!r}, the JSON {want[part]!r}")
        if len(table["rows"]) != len(want["rows"]):
            failures.append(f"{league}.html, {want['caption']}: {len(table['rows'])} rows, "
                            f"the JSON {len(want['rows'])}")
        failures += [f"{league}.html, {want['caption']}, row {number}: the browser shows "
                     f"{got!r}, the JSON {row!r}"
                     for number, (got, row) in enumerate(zip(table["rows"], want["rows"]), 1)
                     if got != row]
    return failures


def wrapper_page(league: str) -> str:
    frames = "\n".join(
        f'<iframe data-width="{width}" src="{league}.html" '
        f'style="width:{width}px;height:3000px;border:0;display:block"></iframe>'
        for width in WIDTHS)
    return f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>widths</title></head>
<body style="margin:0">
{frames}
<pre id="result"></pre>
<script>
window.addEventListener("load", () => {{
  const results = [...document.querySelectorAll("iframe")].map((frame) => {{
    const page = frame.contentDocument;
    return {{
      width: Number(frame.dataset.width),
      viewport: page.documentElement.clientWidth,
      document: page.documentElement.scrollWidth,
      boxes: [...page.querySelectorAll(".scroll")].map(
        (box) => ({{client: box.clientWidth, scroll: box.scrollWidth}})),
    }};
  }});
  document.getElementById("result").textContent = JSON.stringify(results);
}});
</script>
</body></html>
"""


def check_widths(directory: pathlib.Path, profile: pathlib.Path, league: str) -> list:
    """The page in frames of each width, measured by the wrapper page's script."""
    (directory / f"wrapper-{league}.html").write_text(wrapper_page(league), encoding="utf-8")
    server = subprocess.Popen(
        ["/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
         "--directory", str(directory)],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = re.search(r" port (\d+) ", server.stdout.readline()).group(1)
        dom = chromium(profile, f"http://127.0.0.1:{port}/wrapper-{league}.html")
    finally:
        server.terminate()
        server.wait(timeout=30)
    found = re.search(r'<pre id="result">(.*?)</pre>', dom, re.S)
    if not found or not found.group(1):
        return [f"{league}: the wrapper page measured nothing"]
    print(f"{league}, measured in Chromium: {found.group(1)}")
    failures = []
    for frame in json.loads(found.group(1)):
        width = frame["width"]
        if frame["viewport"] != width:
            failures.append(f"{league} at {width} px: a viewport of {frame['viewport']} px")
        if frame["document"] > frame["viewport"]:
            failures.append(f"{league} at {width} px: the page scrolls {frame['document']} px "
                            f"wide in a viewport of {frame['viewport']} px")
        if any(box["client"] > frame["viewport"] for box in frame["boxes"]):
            failures.append(f"{league} at {width} px: a table's box is wider than the page")
        systems = frame["boxes"][0]
        if width == 375 and league == "hostile" and systems["scroll"] <= systems["client"]:
            failures.append(f"{league} at 375 px: the systems' table does not scroll in its box "
                            f"({systems['scroll']} px in {systems['client']} px)")
        if width == 1920 and any(box["scroll"] > box["client"] for box in frame["boxes"]):
            failures.append(f"{league} at 1920 px: a table scrolls")
    return failures


