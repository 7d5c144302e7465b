#!/usr/bin/python3
"""End-to-end test of the archive of nights (--archive DIR) of a built scorer, run on this
machine or under an emulator (qemu-user for the Raspberry Pi builds): league 07, with two
earlier nights of fixed dates long past in its archive, is scored tonight by the real program
under a umask of 002; tonight's night and the index are the golden ones of every build, with
tonight's date masked (archive_checks.py), and neither tonight's directory nor any of its files
may be written by its group or other users.

    archive_end_to_end_test.py PROJECT_DIR KVSCORER [EMULATOR ...]

With KVSCORER_UPDATE_GOLDEN=1 in the environment the golden files are written instead.
"""
import os
import pathlib
import stat
import subprocess
import sys
import tempfile

PROJECT = pathlib.Path(sys.argv[1])
SCORER = os.path.abspath(sys.argv[2])
EMULATOR = sys.argv[3:]
UPDATE = os.environ.get("KVSCORER_UPDATE_GOLDEN") == "1"

sys.path.insert(0, str(PROJECT / "src" / "run"))
from archive_checks import ARGUMENTS, check, lay  # noqa: E402


def main() -> int:
    with tempfile.TemporaryDirectory(prefix="kvscorer-archive-") as scratch:
        league, nights = lay(PROJECT / "src", pathlib.Path(scratch))
        done = subprocess.run(EMULATOR + [SCORER] + ARGUMENTS, cwd=league, capture_output=True,
                              timeout=300, preexec_fn=lambda: os.umask(0o002))
        if done.returncode != 0 or done.stderr:
            print(f"FAILED: status {done.returncode}\n{done.stderr.decode(errors='replace')}")
            return 1
        failures = check(PROJECT / "src", league, nights, UPDATE)
        for path in [nights] + list(nights.rglob("*")):
            mode = path.lstat().st_mode
            if path.name != "KVSCORER.LCK" and mode & (stat.S_IWGRP | stat.S_IWOTH):
                failures.append(f"{path.relative_to(nights)} has mode {oct(mode & 0o777)}")
            if stat.S_ISLNK(mode) or path.name.endswith((".tmp", ".old")):
                failures.append(f"{path.relative_to(nights)} is left in the archive")
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    print("ok tonight's night and the index of league 07's archive are the golden ones, and "
          "only the job's user may write them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
