#!/usr/bin/python3
"""Builds the Debian package of a build tree with cpack and checks it as a distributor would:
lintian finds nothing to say, not even a pedantic remark or a piece of information (so the
program keeps its hardening and its stripping, and the documents stay gzipped); the control
fields and the files with their modes are those of the golden files below, whatever the
architecture; the package is of the tree's architecture and depends on the C library alone;
its program's usage text and its manual page name the examples where the package puts them;
and its sample league, copied out as the README says, scores there to the golden bulletins.

    package_test.py CPACK LINTIAN BUILD_DIR ARCHITECTURE [EMULATOR ...]
"""
import gzip
import pathlib
import re
import subprocess
import sys
import tempfile

CPACK, LINTIAN, ARCHITECTURE = sys.argv[1], sys.argv[2], sys.argv[4]
BUILD = pathlib.Path(sys.argv[3])
EMULATOR = sys.argv[5:]
EXAMPLES = "/usr/share/doc/kvscorer/examples"
GOLDEN = pathlib.Path(__file__).parent / "testdata"
SAMPLE_GOLDEN = pathlib.Path(__file__).parent.parent / "src/run/testdata/sample-league"
BULLETINS = ["KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"]
DATE = re.compile(rb"generated on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d")
# Fields that differ from one architecture to the next; each is checked on its own.
OWN_FIELDS = ("Architecture", "Depends", "Installed-Size")


def command(*arguments) -> str:
    done = subprocess.run(arguments, capture_output=True, text=True)
    assert done.returncode == 0, (arguments, done.returncode, done.stdout + done.stderr)
    return done.stdout


def build_package(scratch: pathlib.Path) -> pathlib.Path:
    command(CPACK, "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(scratch))
    packages = list(scratch.glob("*.deb"))
    assert len(packages) == 1, packages
    name = packages[0].name
    assert re.fullmatch(rf"kvscorer_[0-9.]+_{ARCHITECTURE}\.deb", name), name
    return packages[0]


def lintian_is_silent(package):
    done = subprocess.run([LINTIAN, "--pedantic", "--display-info", "--fail-on",
                           "error,warning,info,pedantic", str(package)], capture_output=True,
                          text=True)
    tags = [line for line in done.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
    assert done.returncode == 0 and not tags, "\n".join(tags) or done.stderr


def control_fields(package):
    fields = command("dpkg-deb", "--field", str(package))
    own = dict(re.findall(r"^(" + "|".join(OWN_FIELDS) + r"): (.*)$", fields, re.MULTILINE))
    assert own["Architecture"] == ARCHITECTURE, own
    assert re.fullmatch(r"libc6 \(>= 2\.\d+\)", own["Depends"]), own
    shared = re.sub(r"^(" + "|".join(OWN_FIELDS) + r"): .*\n", "", fields, flags=re.MULTILINE)
    assert shared == (GOLDEN / "control").read_text(), shared


def files_and_modes(package):
    # Mode, owner and path of every file; sizes and times vary from build to build.
    listing = command("dpkg-deb", "--contents", str(package))
    files = "".join(f"{line.split()[0]} {line.split()[1]} {line.split()[-1]}\n"
                    for line in listing.splitlines())
    assert files == (GOLDEN / "contents").read_text(), files


def documents_name_the_examples(package):
    with tempfile.TemporaryDirectory(prefix="kvscorer-package-tree-") as tree:
        command("dpkg-deb", "--extract", str(package), tree)
        root = pathlib.Path(tree)
        assert (root / EXAMPLES.lstrip("/") / "KVSCORER.CFG").is_file(), EXAMPLES
        usage = command(*EMULATOR, str(root / "usr/bin/kvscorer"), "--help")
        last = f"See man kvscorer, and the examples in {EXAMPLES}.\n"
        assert usage.endswith("\n\n" + last), usage
        manual = gzip.decompress((root / "usr/share/man/man1/kvscorer.1.gz").read_bytes())
        assert f".IR {EXAMPLES} ,".encode() in manual, manual
        assert b"@" not in manual, manual


def sample_league_scores_where_copied(package):
    # cp -r <docdir>/examples/league DIR, then a run there with both files of the standings.
    with tempfile.TemporaryDirectory(prefix="kvscorer-package-tree-") as tree:
        command("dpkg-deb", "--extract", str(package), tree)
        root = pathlib.Path(tree)
        league = root / "league"
        command("cp", "-r", str(root / EXAMPLES.lstrip("/") / "league"), str(league))
        done = subprocess.run([*EMULATOR, str(root / "usr/bin/kvscorer"), "--json",
                               "standings.json", "--html", "standings.html"], cwd=league,
                              capture_output=True)
        assert done.returncode == 0 and done.stderr == b"", (done.returncode, done.stderr)
        for name in BULLETINS:
            made, golden = (DATE.sub(b"", path.read_bytes()) for path in
                            (league / name, SAMPLE_GOLDEN / name))
            assert made == golden, f"{name} differs from {SAMPLE_GOLDEN / name}"
        for name in ("standings.json", "standings.html"):
            assert (league / name).stat().st_size > 0, name


TESTS = [lintian_is_silent, control_fields, files_and_modes, documents_name_the_examples,
         sample_league_scores_where_copied]


def main() -> int:
    with tempfile.TemporaryDirectory(prefix="kvscorer-package-") as scratch:
        try:
            package = build_package(pathlib.Path(scratch))
        except AssertionError as failure:
            print(f"FAILED build_package: {failure}"[:4000])
            print(f"0 passed, {len(TESTS)} failed")
            return 1
        failed = 0
        for test in TESTS:
            try:
                test(package)
                print(f"ok {test.__name__}")
            except AssertionError as failure:
                failed += 1
                print(f"FAILED {test.__name__}: {failure}"[:4000])
    print(f"{len(TESTS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
