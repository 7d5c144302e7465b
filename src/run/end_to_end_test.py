#!/usr/bin/python3
"""End-to-end tests of a built scorer, run on this machine or under an emulator (qemu-user for
the Raspberry Pi builds): the sample league of examples/league, and full-scale leagues of 999
systems and 999 players written by the league writer of the same build, each scored twice so
that the second run reads back the previous ranks of the first. The four bulletins of every
run are compared, byte for byte apart from the footer's date and time, with golden files that
every build shares: the sample league's bulletins whole, the full-scale ones by their SHA-256.
So a build for another machine is held to exactly what the native build writes. Between the
two runs, a rerun over the same bulletins must write what the first run wrote (its state files
keep the previous standings of the first); the second run is made without them, as after a
sysop removed them, and reads back the plain forms of the first.

    end_to_end_test.py PROJECT_DIR KVSCORER MAKE_LEAGUE [EMULATOR ...]

With KVSCORER_UPDATE_GOLDEN=1 in the environment the golden files are written instead, to be
reviewed with git diff. A full-scale bulletin whose checksum differs is written, as the run
wrote it, beside the test's log (end-to-end-differences/ in the directory it runs in, which
ctest gives it), so that it can be looked at.
"""
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

PROJECT = pathlib.Path(sys.argv[1])
SCORER, MAKE_LEAGUE = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
EMULATOR = sys.argv[4:]
UPDATE = os.environ.get("KVSCORER_UPDATE_GOLDEN") == "1"

# The golden files, named here and nowhere else.
SAMPLE_LEAGUE = PROJECT / "examples/league"
SAMPLE_GOLDEN = PROJECT / "src/run/testdata/sample-league"
FULL_SCALE_GOLDEN = PROJECT / "src/run/testdata/full-scale/SHA256SUMS"
DIFFERENCES = pathlib.Path.cwd() / "end-to-end-differences"

BULLETINS = ["KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"]
STATE_FILES = ["KVSCORES.PRV", "KVPLAYER.PRV"]
FULL_SCALE = [  # league, game, weight of every category (3 means 3/2/1)
    ("game-a", "A", 3),
    ("game-b", "B", 3),
    ("game-a-weights-9999", "A", 9999),
]
DATE = re.compile(rb"generated on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d")


def timeless(bulletin: bytes) -> bytes:
    # The footer's date and time, once in each form; a bulletin without it is wrong anyway.
    return DATE.sub(b"generated on MM/DD/YYYY at HH:MM:SS", bulletin, count=1)


def run(program, arguments, directory):
    done = subprocess.run(EMULATOR + [program] + arguments, cwd=directory, capture_output=True,
                          timeout=300)
    return done.returncode, done.stdout, done.stderr


def score(directory: pathlib.Path) -> dict:
    """Runs the scorer in the league's directory, checks that it succeeded and left no
    temporary file, and returns its four bulletins without their date and time."""
    status, _, err = run(SCORER, [], directory)
    assert status == 0 and err == b"", (directory.name, status, err)
    leftovers = [p.name for p in directory.iterdir() if p.name.endswith((".tmp", ".old"))]
    assert not leftovers, (directory.name, leftovers)
    return {name: timeless((directory / name).read_bytes()) for name in BULLETINS}


def sample_league(scratch: pathlib.Path) -> list:
    league = scratch / "sample-league"
    shutil.copytree(SAMPLE_LEAGUE, league)
    bulletins = score(league)
    if UPDATE:
        SAMPLE_GOLDEN.mkdir(parents=True, exist_ok=True)
        for name in BULLETINS:
            shutil.copy(league / name, SAMPLE_GOLDEN / name)
        return []
    return [f"sample league: {name} differs from {SAMPLE_GOLDEN / name}" for name in BULLETINS
            if bulletins[name] != timeless((SAMPLE_GOLDEN / name).read_bytes())]


def full_scale_leagues(scratch: pathlib.Path) -> list:
    checksums = {}
    produced = {}
    for league, game, weight in FULL_SCALE:
        directory = scratch / league
        directory.mkdir()
        status, _, err = run(MAKE_LEAGUE, [str(directory), "999", str(weight), game], scratch)
        assert status == 0, (league, status, err)
        for week in ("first-run", "second-run"):
            if week == "second-run":
                rerun = score(directory)
                assert rerun == first, f"{league}: a rerun did not write what the first run wrote"
                for state in STATE_FILES:
                    (directory / state).unlink()
            bulletins = score(directory)
            if week == "first-run":
                first = bulletins
            for name, bulletin in bulletins.items():
                checksums[f"{league}/{week}/{name}"] = hashlib.sha256(bulletin).hexdigest()
                produced[f"{league}/{week}/{name}"] = (directory / name).read_bytes()
    lines = "".join(f"{digest}  {name}\n" for name, digest in checksums.items())
    if UPDATE:
        FULL_SCALE_GOLDEN.parent.mkdir(parents=True, exist_ok=True)
        FULL_SCALE_GOLDEN.write_text(lines)
        return []
    expected = {name: digest for digest, name in
                (line.split("  ") for line in FULL_SCALE_GOLDEN.read_text().splitlines())}
    assert expected.keys() == checksums.keys(), sorted(expected.keys() ^ checksums.keys())
    differences = []
    for name, digest in checksums.items():
        if expected[name] == digest:
            continue
        kept = DIFFERENCES / name
        kept.parent.mkdir(parents=True, exist_ok=True)
        kept.write_bytes(produced[name])
        differences.append(f"full-scale league: {name} differs from its checksum in "
                           f"{FULL_SCALE_GOLDEN}; written to {kept}")
    return differences


TESTS = [sample_league, full_scale_leagues]


def main() -> int:
    failed = 0
    for test in TESTS:
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-end-to-end-"))
        try:
            differences = test(scratch)
            for difference in differences:
                print(difference)
            if differences:
                raise AssertionError(f"{len(differences)} bulletins differ (kept in {scratch})")
            shutil.rmtree(scratch)
            print(f"ok {test.__name__}")
        except (AssertionError, OSError) as failure:
            failed += 1
            print(f"FAILED {test.__name__}: {failure}"[:2000])
    print(f"{len(TESTS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
