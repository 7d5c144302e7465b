#!/usr/bin/python3
"""End-to-end tests of the Windows build: runs kvscorer.exe under wine over the worked
example and checks the four bulletins, the console transcript and the exit status, and the
failures a sysop meets, against the golden fixtures of the POSIX build. Only the footer's
date and time and the directory separator ("\\") differ from them, and, since standard
output and standard error are no console window here but pipes or a log, the line ends:
each "\n" of the golden transcript (which has no CR) is CR LF.

    windows_end_to_end_test.py WINE KVSCORER_EXE SOURCE_DIR (the src/ folder)
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

WINE, EXE, SOURCE = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
INPUT = SOURCE / "run/testdata/league-07/input"
EXPECTED = SOURCE / "run/testdata/league-07/expected"
SAMPLE_LEAGUE = SOURCE.parent / "examples/league"
SAMPLE_GOLDEN = SOURCE / "run/testdata/sample-league"

sys.path.insert(0, str(SOURCE / "run"))
from archive_checks import ARGUMENTS, NIGHT_FILES, check, lay  # noqa: E402
BULLETINS = ["KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"]
STATE_FILES = ["KVSCORES.PRV", "KVPLAYER.PRV"]
BANNER = b"\r\nKelvaran Scorer 1.0 by Vozavor Zodod\r\n"


def timeless(data: bytes) -> bytes:
    """A bulletin, JSON file or page without the instant of its run: the footer's date and
    time, the JSON's generated, the page's <time> and the date of its description and
    og:description."""
    data = re.sub(rb'"generated": "[^"]*"', b'"generated": "#"', data)
    data = re.sub(rb'<time datetime="[^"]*">[^<]*</time>', b"<time>#</time>", data)
    data = re.sub(rb'(content="Standings of [^"]* on )\d\d/\d\d/\d{4}\.', rb"\1#.", data)
    return re.sub(rb"generated on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d", b"generated on #", data)


def windows_text(text: bytes) -> bytes:
    """Text of "\n"-ended lines as a Windows program in text mode writes it."""
    assert b"\r" not in text, text
    return text.replace(b"\n", b"\r\n")


def golden_console(data_directory: bytes) -> bytes:
    console = (EXPECTED / "console.txt").read_bytes().replace(b"DATA/", data_directory)
    return windows_text(console)


def league() -> pathlib.Path:
    directory = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-windows-"))
    for item in INPUT.iterdir():
        shutil.copy(item, directory)
    (directory / "KVSCORER.CFG").write_bytes(b".\r\n07\r\nBBOO\r\n3\r\n2\r\n1\r\n")
    return directory


def run(directory: pathlib.Path, arguments=()):
    done = subprocess.run([WINE, EXE, *arguments], cwd=directory, capture_output=True,
                          timeout=120)
    return done.returncode, done.stdout, done.stderr


def files(directory):
    return sorted(p.name for p in directory.iterdir())


def league_07():
    directory = league()
    status, out, err = run(directory)
    assert status == 0, (status, err)
    assert err == b"", err
    assert out == golden_console(b".\\"), out
    for name in BULLETINS:
        assert timeless((directory / name).read_bytes()) == timeless((EXPECTED / name).read_bytes()), name


def standings_for_the_web():
    """The JSON file and the page, byte for byte the native build's: UTF-8 with LF line ends,
    which no text mode turns into CR LF."""
    directory = league()
    status, out, err = run(directory, ["--json", "standings.json", "--html", "standings.html"])
    assert status == 0 and err == b"", (status, err)
    assert out == golden_console(b".\\") + windows_text(
        b"     * Creating standings.json\n     * Creating standings.html\n"), out
    for name in ("standings.json", "standings.html"):
        produced = (directory / name).read_bytes()
        assert b"\r" not in produced, name
        assert timeless(produced) == timeless((EXPECTED / name).read_bytes()), name


def sample_league_standings():
    """The sample league's JSON file and page, the night after its shipped plain forms, with
    their movement and new entries, against the golden files that the native build's
    end-to-end test holds."""
    directory = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-windows-sample-"))
    for item in SAMPLE_LEAGUE.iterdir():
        shutil.copy(item, directory)
    status, _, err = run(directory, ["--json", "standings.json", "--html", "standings.html"])
    assert status == 0 and err == b"", (status, err)
    for name in ("standings.json", "standings.html"):
        assert timeless((directory / name).read_bytes()) == timeless(
            (SAMPLE_GOLDEN / name).read_bytes()), name


def second_run_replaces_every_bulletin():
    directory = league()
    assert run(directory)[0] == 0
    first = {name: (directory / name).read_bytes() for name in BULLETINS}
    # A rerun over the same bulletins writes what the first run wrote, the date and time aside,
    # from the state files beside the plain forms.
    status, _, err = run(directory)
    assert (status, err) == (0, b""), err
    for name in BULLETINS:
        assert timeless((directory / name).read_bytes()) == timeless(first[name]), name
    for state in STATE_FILES:
        assert (directory / state).is_file(), state
        (directory / state).unlink()
    # Without them, the next run takes the plain forms: the rows stay, and each previous rank
    # is now this week's overall rank.
    status, _, err = run(directory)
    assert status == 0, err
    inputs = files(directory)
    for name in ["KVSCORES.TXT", "KVPLAYER.TXT"]:
        rows = [line for line in (directory / name).read_bytes().split(b"\r\n") if line.startswith(b"(")]
        assert rows, name
        for row in rows:
            assert int(row[1:4]) == int(row[-3:]), row
    for name in ["KVSCORES.ANS", "KVPLAYER.ANS"]:
        assert (directory / name).read_bytes() != first[name], name
    assert not [n for n in inputs if n.endswith((".tmp", ".old"))], inputs


def archive_of_nights():
    """The night that a run keeps in its archive of two earlier nights, with the index, byte for
    byte the native build's but for tonight's date (archive_checks.py); and the first night of
    an empty archive, with the league's mark."""
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-windows-archive-"))
    league, nights = lay(SOURCE, scratch)
    status, out, err = run(league, ARGUMENTS)
    assert status == 0 and err == b"", (status, err)
    assert re.search(rb"     \* Keeping the night in \.\./www/nights\\\d{4}-\d\d-\d\d\r\n$", out), out
    failures = check(SOURCE, league, nights, update=False)
    assert not failures, failures
    shutil.rmtree(nights)
    nights.mkdir()
    status, _, err = run(league, ARGUMENTS)
    assert status == 0 and err == b"", (status, err)
    assert (nights / "LEAGUE.TXT").read_bytes() == b"Hollow Kingdoms War\n07\n"
    night = [p for p in nights.iterdir() if p.is_dir()]
    assert len(night) == 1 and sorted(p.name for p in night[0].iterdir()) == sorted(NIGHT_FILES), night
    assert not [p for p in nights.rglob("*") if p.name.endswith((".tmp", ".old"))]


def missing_configuration():
    directory = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-windows-"))
    status, out, err = run(directory)
    assert status == 1, status
    assert out == BANNER, out
    # The system's reason follows; wine's wording differs from Windows' own.
    assert re.fullmatch(rb"Cannot open config file \(KVSCORER\.CFG\): [^\r\n]*[^.\r\n]\.\r\n", err), err


def missing_bulletin():
    directory = league()
    (directory / "BBSWORTH.TXT").unlink()
    status, out, err = run(directory)
    assert status == 1, status
    assert re.fullmatch(rb"Cannot open bulletin file \(\.\\BBSWORTH\.TXT\): [^\r\n]*[^.\r\n]\.\r\n", err), err
    assert out.endswith(b"     * Reading .\\BBSWORTH.TXT\r\n"), out


def mismatch():
    directory = league()
    (directory / "BBSSCORE.TXT").write_bytes(b"(  1) Stranger BBS\r\n")
    status, out, err = run(directory)
    assert status == 1, status
    assert out.endswith(b"\r\n   **** BBS not found, mismatch in score files ***\r\n"), out
    assert err == b'.\\BBSSCORE.TXT lists "Stranger BBS", which .\\BBSREG.TXT does not.\r\n', err


def version_help_usage_error_and_check():
    done = subprocess.run([WINE, EXE, "--version"], capture_output=True, timeout=120)
    assert (done.returncode, done.stdout, done.stderr) == (0, b"kvscorer 1.0\r\n", b""), done
    # A Windows install has no examples directory for the usage text to name.
    done = subprocess.run([WINE, EXE, "--help"], capture_output=True, timeout=120)
    assert (done.returncode, done.stderr) == (0, b""), done
    assert done.stdout.endswith(b"; 2 for a usage error: an\r\nunknown option, an option without its file "
                                b"or directory, or a FILE or DIR that may\r\nnot take the standings.\r\n"), done.stdout
    assert b"See man" not in done.stdout, done.stdout
    done = subprocess.run([WINE, EXE, "KVSCORER.CFG", "--chek"], capture_output=True, timeout=120)
    assert (done.returncode, done.stdout, done.stderr) == (
        2, b"", b"kvscorer: unknown option '--chek'\r\nTry 'kvscorer --help' for more information.\r\n"), done
    directory = league()
    before = {name: (directory / name).read_bytes() for name in files(directory)}
    done = subprocess.run([WINE, EXE, "--check"], cwd=directory, capture_output=True, timeout=120)
    assert done.returncode == 0, (done.returncode, done.stderr)
    assert done.stdout.endswith(b"     * Would create .\\KVPLAYER.TXT\r\nNothing was written.\r\n"), done.stdout
    assert {name: (directory / name).read_bytes() for name in files(directory)} == before


def read_only_bulletin():
    directory = league()
    before = {name: (directory / name).read_bytes() for name in ["KVSCORES.TXT", "KVPLAYER.TXT"]}
    inputs = files(directory)
    os.chmod(directory / "KVSCORES.TXT", 0o444)
    status, _, err = run(directory)
    assert status == 1, status
    assert err == b"Cannot open .\\KVSCORES.TXT for writing: Permission denied.\r\n", err
    for name, data in before.items():
        assert (directory / name).read_bytes() == data, name
    # The lock file stays, once a run has taken the lock (here to read the previous standings).
    assert [name for name in files(directory) if name != "KVSCORER.LCK"] == inputs, files(directory)


def standings_never_take_a_file_of_the_run():
    """A FILE of --json or --html where a file of the league stands or would stand, by any path
    that the system takes for it (either separator, "..", another case, a name's final dot),
    where the other FILE stands, or where the job's log stands, is a usage error, and nothing
    is written: the volume's serial number and the file index of the directories tell."""
    directory = league()
    (directory / "sub").mkdir()
    (directory / "KVSCORER.LOG").write_bytes(b"the night before\r\n")
    before = {name: (directory / name).read_bytes() for name in files(directory) if name != "sub"}
    league_file = b"' is a file of the league, not a place for the standings"
    for options, message in [
        (["--html", "sub\\..\\kvscores.ans"], b"'sub\\..\\kvscores.ans" + league_file),
        (["--html", "sub/../KVPLAYER.TXT."], b"'sub/../KVPLAYER.TXT." + league_file),
        (["--json", "kvscorer.lck"], b"'kvscorer.lck" + league_file),
        (["--json", "Bbsland.Txt"], b"'Bbsland.Txt" + league_file),
        (["--json", "x.json", "--html", ".\\X.JSON"], b"--json and --html both name '.\\X.JSON'"),
    ]:
        status, out, err = run(directory, options)
        assert (status, out, err) == (2, b"", windows_text(
            b"kvscorer: " + message + b"\nTry 'kvscorer --help' for more information.\n")), (
                options, status, out, err)
    # The job's log, which its output is appended to.
    job = "Z:" + EXE.replace("/", "\\") + " --html KVSCORER.LOG >> KVSCORER.LOG 2>&1"
    done = subprocess.run([WINE, "cmd", "/c", job], cwd=directory, capture_output=True,
                          timeout=120)
    assert done.returncode == 2, (done.returncode, done.stdout, done.stderr)
    assert (directory / "KVSCORER.LOG").read_bytes() == b"the night before\r\n" + windows_text(
        b"kvscorer: 'KVSCORER.LOG' is where this run's output goes, not a place for the standings\n"
        b"Try 'kvscorer --help' for more information.\n"), (directory / "KVSCORER.LOG").read_bytes()
    before["KVSCORER.LOG"] = (directory / "KVSCORER.LOG").read_bytes()
    assert {name: (directory / name).read_bytes() for name in files(directory) if name != "sub"} == before


# The nightly job of the README's Task Scheduler example (schtasks /TR): the .exe copied to
# C:\KVSCORER, the league in C:\LEAGUE, started from another directory, with a log.
TASK = r"C:\KVSCORER\kvscorer.exe C:\LEAGUE\KVSCORER.CFG >> C:\LEAGUE\KVSCORER.LOG 2>&1"


def scheduled_task():
    drive = pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c"
    for folder in ["KVSCORER", "LEAGUE"]:
        shutil.rmtree(drive / folder, ignore_errors=True)
    (drive / "KVSCORER").mkdir()
    shutil.copy(EXE, drive / "KVSCORER" / "kvscorer.exe")
    shutil.copytree(INPUT, drive / "LEAGUE")
    (drive / "LEAGUE" / "KVSCORER.CFG").write_bytes(b"C:\\LEAGUE\r\n07\r\nBBOO\r\n3\r\n2\r\n1\r\n")
    elsewhere = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-windows-"))
    done = subprocess.run([WINE, "cmd", "/c", TASK], cwd=elsewhere, capture_output=True,
                          timeout=120)
    assert done.returncode == 0, (done.returncode, done.stdout, done.stderr)
    console = golden_console(b"C:\\LEAGUE\\")
    log = drive / "LEAGUE" / "KVSCORER.LOG"
    assert log.read_bytes() == console, log.read_bytes()
    for name in BULLETINS:
        written = (drive / "LEAGUE" / name).read_bytes()
        assert timeless(written) == timeless((EXPECTED / name).read_bytes()), name
    assert not list(elsewhere.iterdir()), list(elsewhere.iterdir())
    # The next night fails: its progress lines and its message follow in the log, every
    # line of both streams ended by CR LF.
    (drive / "LEAGUE" / "BBSWORTH.TXT").unlink()
    done = subprocess.run([WINE, "cmd", "/c", TASK], cwd=elsewhere, capture_output=True,
                          timeout=120)
    assert done.returncode == 1, (done.returncode, done.stdout, done.stderr)
    # The progress lines up to "     * Reading C:\LEAGUE\BBSWORTH.TXT".
    progress = b"".join(console.splitlines(keepends=True)[:8])
    assert progress.endswith(b"BBSWORTH.TXT\r\n"), progress
    assert re.fullmatch(re.escape(console + progress) +
                        rb"Cannot open bulletin file \(C:\\LEAGUE\\BBSWORTH\.TXT\): [^\r\n]*\.\r\n",
                        log.read_bytes()), log.read_bytes()


TESTS = [league_07, standings_for_the_web, sample_league_standings, second_run_replaces_every_bulletin, archive_of_nights, missing_configuration,
         missing_bulletin, mismatch, version_help_usage_error_and_check, read_only_bulletin,
         standings_never_take_a_file_of_the_run, scheduled_task]


def main() -> int:
    # A fresh wine prefix is made on the first start; make it before the runs are timed.
    subprocess.run([WINE, "cmd", "/c", "exit"], capture_output=True, timeout=300)
    failed = 0
    for test in TESTS:
        # Wine itself now and then loses its server on a loaded machine and says so with
        # "wine client error" on the program's standard error; each test lays its files out
        # afresh, so such a test runs once more, and only a second failure counts.
        for attempt in (1, 2):
            try:
                test()
                print(f"ok {test.__name__}")
                break
            except AssertionError as failure:
                if attempt == 1 and b"wine client error" in repr(failure).encode():
                    print(f"again {test.__name__}: wine lost its server: {failure!r}"[:2000])
                    continue
                failed += 1
                print(f"FAILED {test.__name__}: {failure!r}"[:2000])
                break
    print(f"{len(TESTS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
