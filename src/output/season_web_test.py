#!/usr/bin/python3
"""Gives the archive's index and the season's graphics of the test season to real parsers and
a browser:

- index.json parses with Python's json and is valid under docs/kvscorer-nights.schema.json
  (python3-jsonschema, with its format checker) and under a closed copy of it, made here with
  unevaluatedProperties: false; the schema takes members that it does not list, the closed
  copy refuses them, and both refuse what the index must never hold;
- NIGHTS.TXT, read here by its own description (a version line, then DATE TAB SYSTEMS TAB
  PLAYERS), gives the nights and leaders of index.json;
- tidy -q -e passes index.html and the graphics' page without an error or a warning, and they
  hold no script and link nowhere but to a night's page or inside themselves;
- in headless Chromium, at 360 and 1280 px, on screen and with the print style in force:
  neither page scrolls sideways; every line, marker and text of the charts and trend lines
  lies inside its SVG box; every text meets 4.5:1 against its background, and every line and
  marker 3:1.

    season_web_test.py PROJECT_DIR SAMPLES TIDY CHROMIUM
(SAMPLES is kvscorer_season_samples)
"""
import copy
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

import jsonschema

PROJECT, SAMPLES, TIDY, CHROMIUM = sys.argv[1:5]
WIDTHS = [360, 1280]
PAGES = ["index", "graphics"]


def sample(form: str) -> bytes:
    return subprocess.run([SAMPLES, form], capture_output=True, check=True, timeout=60).stdout


def closed(schema):
    """The schema with unevaluatedProperties: false on every object that lists members."""
    schema = copy.deepcopy(schema)

    def close(node):
        if isinstance(node, dict):
            if "properties" in node:
                node["unevaluatedProperties"] = False
            for value in node.values():
                close(value)
        elif isinstance(node, list):
            for value in node:
                close(value)
    close(schema)
    return schema


def check_schema(schema: dict, index: dict) -> list:
    failures = []
    jsonschema.Draft202012Validator.check_schema(schema)
    if schema.get("$id") != "urn:kvscorer:nights:1":
        failures.append(f"the schema's $id is {schema.get('$id')!r}")
    checker = jsonschema.Draft202012Validator.FORMAT_CHECKER
    open_ = jsonschema.Draft202012Validator(schema, format_checker=checker)
    strict = jsonschema.Draft202012Validator(closed(schema), format_checker=checker)
    for name, validator in (("schema", open_), ("closed copy", strict)):
        failures += [f"index.json under the {name}: {error.message} at "
                     f"{list(error.absolute_path)}" for error in validator.iter_errors(index)]

    def changed(change):
        document = copy.deepcopy(index)
        change(document)
        return document
    night = lambda d: d["nights"][0]
    systems = lambda d: d["nights"][0]["systems"]
    unlisted = {
        "a member of no meaning": lambda d: d.update(later=1),
        "a member of no meaning in a night": lambda d: night(d).update(later=1),
        "a member of no meaning in a table": lambda d: systems(d).update(later=[1]),
    }
    for what, change in unlisted.items():
        if not open_.is_valid(changed(change)):
            failures.append(f"the schema refuses {what}")
        if strict.is_valid(changed(change)):
            failures.append(f"the closed copy takes {what}")
    mistakes = {
        "version 2": lambda d: d.update(version=2),
        "no version": lambda d: d.pop("version"),
        "no nights": lambda d: d.pop("nights"),
        "a night without its date": lambda d: night(d).pop("date"),
        "a date that is no day": lambda d: night(d).update(date="2026-02-30"),
        "a date with its time": lambda d: night(d).update(date="2026-01-03T00:00:00"),
        "a page outside the archive": lambda d: night(d).update(page="../index.html"),
        "a page of an absolute URL": lambda d: night(d).update(page="https://x/2026-01-03/index.html"),
        "a night without its players": lambda d: night(d).pop("players"),
        "a table without its leader": lambda d: systems(d).pop("leader"),
        "a leader of 26 characters": lambda d: systems(d).update(leader="x" * 26),
        "a leader with a trailing blank": lambda d: systems(d).update(leader="x "),
        "a season mark that is no boolean": lambda d: systems(d).update(startsSeason=1),
        "a table without its season's end": lambda d: systems(d).pop("endsSeason"),
        "a league id of 26 characters": lambda d: d.update(league="x" * 26),
    }
    for what, change in mistakes.items():
        if open_.is_valid(changed(change)):
            failures.append(f"the schema takes {what}")
    return failures


def nights_of_text(text: bytes) -> list:
    """NIGHTS.TXT as its description gives it: each night's date, and each table's season
    mark and leader (code page 437)."""
    lines = text.split(b"\n")
    if lines[0] != b"kvscorer nights 1" or lines[-1] != b"":
        raise ValueError(f"NIGHTS.TXT begins {lines[0]!r} or ends without a line end")
    nights = []
    for line in lines[1:-1]:
        date, *tables = line.split(b"\t")
        assert len(tables) == 2 and re.fullmatch(rb"\d{4}-\d\d-\d\d", date), line
        night = {"date": date.decode("ascii")}
        for name, table in zip(("systems", "players"), tables):
            assert table[:1] in (b"*", b"-") and table[1:2] in (b"", b":"), line
            leader = table[2:].decode("cp437") if table[1:2] == b":" else None
            night[name] = {"leader": leader, "marked": table[:1] == b"*"}
        nights.append(night)
    return nights


def check_text_and_json(text: bytes, index: dict) -> list:
    failures = []
    from_text = nights_of_text(text)
    if [n["date"] for n in from_text] != [n["date"] for n in index["nights"]]:
        failures.append("NIGHTS.TXT and index.json differ in their nights")
    for plain, data in zip(from_text, index["nights"]):
        for table in ("systems", "players"):
            if plain[table]["leader"] != data[table]["leader"]:
                failures.append(f"{plain['date']}, {table}: NIGHTS.TXT leads with "
                                f"{plain[table]['leader']!r}, index.json with "
                                f"{data[table]['leader']!r}")
            starts = plain[table]["marked"] or plain is from_text[0]
            if starts != data[table]["startsSeason"]:
                failures.append(f"{plain['date']}, {table}: the season's start differs")
    if [n["date"] for n in index["nights"]] != sorted(n["date"] for n in index["nights"]):
        failures.append("index.json's nights are not oldest first")
    return failures


def check_page(name: str, page: bytes, path: pathlib.Path) -> list:
    failures = []
    if page.startswith(b"\xef\xbb\xbf") or b"\r" in page or not page.endswith(b"\n"):
        failures.append(f"{name}: a BOM, a CR or no final line end")
    path.write_bytes(page)
    tidy = subprocess.run([TIDY, "-q", "-e", str(path)], capture_output=True, text=True,
                          timeout=60)
    if tidy.returncode != 0 or tidy.stdout or tidy.stderr:
        failures.append(f"tidy on {name}: status {tidy.returncode}\n{tidy.stdout}{tidy.stderr}")
    text = page.decode("utf-8").lower()
    for outside in ("<script", "<link", "<img", "<iframe", "<object", "@import", "url(", " src="):
        if outside in text:
            failures.append(f"{name} holds {outside!r}")
    if re.search(r"<[^>]*\son[a-z]+\s*=", text):
        failures.append(f"{name} holds an event handler")
    for link in re.findall(r'\shref="([^"]*)"', text):
        if not re.fullmatch(r"#[a-z0-9-]+|\d{4}-\d\d-\d\d/index\.html", link):
            failures.append(f"{name} links to {link!r}")
    return failures


# Measures the page in each frame: its widths, each text's colour and each SVG line's and
# marker's against the background behind it, and every SVG part's box against its SVG's.
MEASURE = r"""
const rgb = (c) => {
  const m = c.match(/rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)/);
  return m ? [+m[1], +m[2], +m[3], m[4] === undefined ? 1 : +m[4]] : null;
};
const behind = (element) => {
  for (let e = element; e; e = e.parentElement) {
    const c = rgb(getComputedStyle(e).backgroundColor);
    if (c && c[3] > 0) return c;
  }
  return [255, 255, 255, 1];
};
const measure = (frame) => {
  const page = frame.contentDocument;
  const view = page.defaultView;
  const style = (e) => view.getComputedStyle(e);
  const result = {
    page: frame.dataset.page, width: Number(frame.dataset.width), medium: frame.dataset.medium,
    viewport: page.documentElement.clientWidth, document: page.documentElement.scrollWidth,
    texts: [], strokes: [], outside: [], cells: [],
  };
  const drawn = (e) => !e.closest("defs, title, head");
  for (const e of page.querySelectorAll("body *")) {
    if (!drawn(e)) continue;
    const own = [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
    const svg = e instanceof view.SVGElement;
    if (own) {
      result.texts.push({what: e.tagName + " " + e.textContent.trim().slice(0, 30),
                         color: rgb(svg ? style(e).fill : style(e).color), back: behind(e)});
    }
    if (!svg || !["path", "circle", "use"].includes(e.tagName)) continue;
    const s = style(e);
    const what = e.tagName + "." + (e.getAttribute("class") || e.parentNode.getAttribute("class"));
    if (s.stroke !== "none") result.strokes.push({what, color: rgb(s.stroke), back: behind(e)});
    if (e.tagName === "use" && s.fill !== "none")
      result.strokes.push({what, color: rgb(s.fill), back: behind(e)});
    const box = e.ownerSVGElement.viewBox.baseVal;
    const b = e.getBBox();
    const half = s.stroke === "none" ? 0 : parseFloat(s.strokeWidth) / 2;
    if (b.x - half < box.x - 0.01 || b.y - half < box.y - 0.01 ||
        b.x + b.width + half > box.x + box.width + 0.01 ||
        b.y + b.height + half > box.y + box.height + 0.01)
      result.outside.push(what + " " + (e.getAttribute("d") || ""));
  }
  for (const t of page.querySelectorAll("svg text")) {
    const box = t.ownerSVGElement.viewBox.baseVal;
    const b = t.getBBox();
    if (b.x < box.x || b.y < box.y || b.x + b.width > box.x + box.width ||
        b.y + b.height > box.y + box.height)
      result.outside.push("text " + t.textContent);
  }
  for (const c of page.querySelectorAll("th, td")) {
    const r = c.getBoundingClientRect();
    if (r.right > result.viewport + 0.5) result.cells.push(c.textContent.slice(0, 30));
  }
  return result;
};
window.addEventListener("load", () => {
  document.getElementById("result").textContent =
    JSON.stringify([...document.querySelectorAll("iframe")].map(measure));
});
"""


def chromium(profile: pathlib.Path, url: str) -> str:
    command = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--allow-file-access-from-files",
               f"--user-data-dir={profile}", "--virtual-time-budget=10000", "--dump-dom", url]
    # Chromium's sandbox cannot start as root.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    done = subprocess.run(command, capture_output=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError(f"chromium failed ({done.returncode}): {done.stderr[-2000:]!r}")
    return done.stdout.decode("utf-8")


def luminance(color) -> float:
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in color[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other) -> float:
    lighter, darker = sorted((luminance(one), luminance(other)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def check_in_browser(directory: pathlib.Path, profile: pathlib.Path) -> list:
    frames = []
    for page in PAGES:
        screen = (directory / f"{page}.html").read_text(encoding="utf-8")
        # In print, the print style holds: the same page with its print rules for every medium.
        (directory / f"{page}-print.html").write_text(
            screen.replace("@media print", "@media all"), encoding="utf-8")
        for width in WIDTHS:
            for medium, name in (("screen", page), ("print", f"{page}-print")):
                frames.append(f'<iframe data-page="{page}" data-width="{width}" '
                              f'data-medium="{medium}" src="{name}.html" style="width:{width}px;'
                              f'height:2000px;border:0;display:block"></iframe>')
    wrapper = directory / "wrapper.html"
    wrapper.write_text(
        '<!doctype html>\n<html lang="en"><head><meta charset="utf-8"><title>measure</title>'
        '</head><body style="margin:0">\n' + "\n".join(frames) +
        '\n<pre id="result"></pre>\n<script>' + MEASURE + "</script>\n</body></html>\n",
        encoding="utf-8")
    dom = chromium(profile, wrapper.as_uri())
    found = re.search(r'<pre id="result">(.*?)</pre>', dom, re.S)
    if not found or not found.group(1):
        return ["the wrapper page measured nothing"]
    failures = []
    for frame in json.loads(found.group(1).replace("&amp;", "&").replace("&lt;", "<")
                            .replace("&gt;", ">").replace("&quot;", '"')):
        where = f"{frame['page']}.html at {frame['width']} px, {frame['medium']}"
        if frame["viewport"] != frame["width"]:
            failures.append(f"{where}: a viewport of {frame['viewport']} px")
        if frame["document"] > frame["viewport"]:
            failures.append(f"{where}: scrolls {frame['document']} px wide")
        failures += [f"{where}: the cell {cell!r} passes the page's width"
                     for cell in frame["cells"]]
        failures += [f"{where}: {part} lies outside its SVG box" for part in frame["outside"]]
        if not frame["texts"] or (frame["page"] == "graphics" and not frame["strokes"]):
            failures.append(f"{where}: nothing measured")
        for kind, least in (("texts", 4.5), ("strokes", 3.0)):
            for item in frame[kind]:
                ratio = contrast(item["color"], item["back"])
                if ratio < least:
                    failures.append(f"{where}: {item['what']!r} at {ratio:.2f}:1, "
                                    f"{item['color']} on {item['back']}")
        backgrounds = {tuple(item["back"][:3]) for item in frame["texts"]}
        expected = {(255, 255, 255)} if frame["medium"] == "print" else {(0, 0, 0)}
        if backgrounds != expected:
            failures.append(f"{where}: texts on {backgrounds}, not {expected}")
    return failures


def main() -> int:
    schema = json.loads((pathlib.Path(PROJECT) / "docs" / "kvscorer-nights.schema.json")
                        .read_text(encoding="utf-8"))
    data = sample("index-json")
    index = json.loads(data.decode("utf-8"))
    failures = check_schema(schema, index)
    failures += check_text_and_json(sample("nights-text"), index)
    # The index of the ten nights that whole runs kept (NightArchive.SeasonOfTenNights).
    season = pathlib.Path(PROJECT) / "src" / "run" / "testdata" / "season-of-nights"
    kept = json.loads((season / "index.json").read_text(encoding="utf-8"))
    failures += [f"season-of-nights: {failure}" for failure in check_schema(schema, kept)]
    failures += [f"season-of-nights: {failure}" for failure in
                 check_text_and_json((season / "NIGHTS.TXT").read_bytes(), kept)]
    with tempfile.TemporaryDirectory(prefix="kvscorer-season-") as scratch:
        scratch = pathlib.Path(scratch)
        directory = scratch / "pages"
        directory.mkdir()
        for page, form in (("index", "index-html"), ("graphics", "graphics")):
            failures += check_page(f"{page}.html", sample(form), directory / f"{page}.html")
        failures += check_page("season-of-nights/index.html", (season / "index.html").read_bytes(),
                               scratch / "season-of-nights.html")
        failures += check_in_browser(directory, scratch / "profile")
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    print("ok index.json valid and open (the sample's and that of ten nights of whole runs), "
          "NIGHTS.TXT agrees, pages tidy, nothing scrolls "
          "sideways, every SVG part in its box, every text 4.5:1 and every line 3:1")
    return 0


if __name__ == "__main__":
    sys.exit(main())
