"""The night that a real run keeps in its archive (--archive DIR), for the end-to-end tests of
every build (archive_end_to_end_test.py, here or under qemu; windows_end_to_end_test.py, under
wine).

The real program reads the host's clock, so the archive is laid with two earlier nights of
league 07 of fixed dates long past (run/testdata/archive/earlier/, which the test
NightArchive.League07KeepsTwoNightsLongAgo holds to what a run writes), the league's previous
plain forms are those of the later one, and tonight's night is compared, whole file by whole
file, with run/testdata/archive/tonight/, with tonight's date masked: in the night's directory
name (TONIGHT), in the index, in the bulletins' footers and in the JSON file and the page.
"""
import pathlib
import re
import shutil

BULLETINS = ["KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"]
NIGHT_FILES = BULLETINS + ["standings.json", "index.html"]
INDEX_FILES = ["LEAGUE.TXT", "NIGHTS.TXT", "index.html", "index.json"]
ARGUMENTS = ["--json", "../www/standings.json", "--html", "../www/index.html", "--archive",
             "../www/nights"]
DATE = re.compile(r"\d{4}-\d\d-\d\d")


def lay(source: pathlib.Path, scratch: pathlib.Path):
    """League 07 in scratch/league, whose previous plain forms are those of the later of two
    earlier nights, which the archive scratch/www/nights holds. Returns the league's
    directory, in which the scorer runs with ARGUMENTS, and the archive."""
    earlier = source / "run/testdata/archive/earlier"
    league = scratch / "league"
    shutil.copytree(source / "run/testdata/league-07/input", league)
    (league / "KVSCORER.CFG").write_bytes(b".\r\n07\r\nBBOO\r\n3\r\n2\r\n1\r\n")
    for name in ("KVSCORES.TXT", "KVPLAYER.TXT"):
        shutil.copy(earlier / "2001-03-02" / name, league / name)
    nights = scratch / "www" / "nights"
    shutil.copytree(earlier, nights)
    return league, nights


def timeless(data: bytes, tonight: str) -> bytes:
    """A file of tonight without the instant of its run: the footer's date and time, the JSON's
    generated, the page's <time> and the date of its description and og:description, and
    tonight's date wherever the index names it."""
    data = re.sub(rb"generated on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d", b"generated on #", data)
    data = re.sub(rb'"generated": "[^"]*"', b'"generated": "#"', data)
    data = re.sub(rb'<time datetime="[^"]*">[^<]*</time>', b"<time>#</time>", data)
    data = re.sub(rb'(content="Standings of [^"]* on )\d\d/\d\d/\d{4}\.', rb"\1#.", data)
    return data.replace(tonight.encode("ascii"), b"TONIGHT")


def check(source: pathlib.Path, league: pathlib.Path, nights: pathlib.Path, update: bool) -> list:
    """The archive after the run: the earlier nights as they were, tonight's night and the
    index as the golden files hold them, and the JSON file of the run the night's own."""
    failures = []
    earlier = source / "run/testdata/archive/earlier"
    golden = source / "run/testdata/archive/tonight"
    old = {p.name for p in earlier.iterdir()}
    new = sorted(p.name for p in nights.iterdir() if p.name not in old and p.name != "KVSCORER.LCK")
    if len(new) != 1 or not DATE.fullmatch(new[0]):
        return [f"the run added {new} to the archive, not one night"]
    tonight = new[0]
    for path in sorted(earlier.rglob("*")):
        relative = path.relative_to(earlier)
        if path.is_file() and relative.parts[0] != relative.name and \
                (nights / relative).read_bytes() != path.read_bytes():
            failures.append(f"the earlier night's {relative} changed")
    kept = sorted(p.name for p in (nights / tonight).iterdir())
    if kept != sorted(NIGHT_FILES):
        failures.append(f"tonight's night holds {kept}")
    produced = {f"TONIGHT/{name}": nights / tonight / name for name in NIGHT_FILES}
    produced.update({name: nights / name for name in INDEX_FILES})
    for name, path in produced.items():
        if not path.exists():
            continue
        data = timeless(path.read_bytes(), tonight)
        if update:
            (golden / name).parent.mkdir(parents=True, exist_ok=True)
            (golden / name).write_bytes(data)
        elif data != (golden / name).read_bytes():
            failures.append(f"{name} differs from {golden / name}")
    if (league.parent / "www" / "standings.json").read_bytes() != \
            (nights / tonight / "standings.json").read_bytes():
        failures.append("the night's standings.json is not the run's JSON file")
    return failures
