#!/usr/bin/python3
"""The console of the built program, run here or under its emulator, over league 07 as a
nightly job and as a sysop at a terminal see it:

- through a pipe (a log, the journal), standard output is the golden transcript
  (console.txt): lines of text, not one CR;
- through a pseudo-terminal, the program's bytes are those of the golden terminal
  transcript (terminal.txt): the screen clearing, the SGR colours, and the "\\n\\r" line ends
  whose "\\r" returns the cursor to the first column. The terminal is raw, so that no line
  discipline adds or takes a byte. Without its SGR sequences and CRs it is console.txt.

    console_transcript_test.py SOURCE_DIR (the src/ folder) KVSCORER [EMULATOR ...]

With KVSCORER_UPDATE_GOLDEN=1 in the environment the terminal transcript is written
instead, to be reviewed with git diff.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import tty

SOURCE, SCORER = pathlib.Path(sys.argv[1]), os.path.abspath(sys.argv[2])
EMULATOR = sys.argv[3:]
UPDATE = os.environ.get("KVSCORER_UPDATE_GOLDEN") == "1"
INPUT = SOURCE / "run/testdata/league-07/input"
CONSOLE = SOURCE / "run/testdata/league-07/expected/console.txt"
TERMINAL = SOURCE / "run/testdata/league-07/expected/terminal.txt"


def league(scratch: pathlib.Path) -> list:
    """League 07 in scratch/DATA, whose configuration names DATA: the paths on the console
    are those of the golden transcripts. Returns the command that scores it from scratch."""
    data = scratch / "DATA"
    shutil.copytree(INPUT, data)
    (data / "KVSCORER.CFG").write_bytes(b"DATA\r\n07\r\nBBOO\r\n3\r\n2\r\n1\r\n")
    return EMULATOR + [SCORER, "DATA/KVSCORER.CFG"]


def through_a_pipe(scratch: pathlib.Path):
    done = subprocess.run(league(scratch), cwd=scratch, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)
    assert (done.returncode, done.stderr) == (0, b""), (done.returncode, done.stderr)
    assert b"\r" not in done.stdout, done.stdout
    assert done.stdout == CONSOLE.read_bytes(), done.stdout


def through_a_terminal(scratch: pathlib.Path):
    controller, terminal = os.openpty()
    tty.setraw(terminal)
    process = subprocess.Popen(league(scratch), cwd=scratch, stdin=subprocess.DEVNULL,
                               stdout=terminal, stderr=subprocess.PIPE)
    os.close(terminal)
    transcript = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:  # EIO: the program has closed the terminal's last open end
            break
        if not chunk:
            break
        transcript += chunk
    os.close(controller)
    err = process.stderr.read()
    process.stderr.close()
    assert (process.wait(timeout=120), err) == (0, b""), (process.returncode, err)
    if UPDATE:
        TERMINAL.write_bytes(transcript)
    assert transcript == TERMINAL.read_bytes(), transcript
    plain = re.sub(rb"\x1b\[[0-9;]*[A-Za-z]", b"", transcript).replace(b"\r", b"")
    assert plain == CONSOLE.read_bytes(), plain


TESTS = [through_a_pipe, through_a_terminal]


def main() -> int:
    failed = 0
    for test in TESTS:
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="kvscorer-console-"))
        try:
            test(scratch)
            print(f"ok {test.__name__}")
        except (AssertionError, OSError, subprocess.TimeoutExpired) as failure:
            failed += 1
            print(f"FAILED {test.__name__}: {failure!r}"[:2000])
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(TESTS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
