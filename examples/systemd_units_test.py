#!/usr/bin/python3
"""Checks the nightly job's systemd units as an install leaves them, with systemd's own
`systemd-analyze verify`: the build tree is installed (DESTDIR) into an empty root, once with
the prefix of a source install and once with the package's, the units are copied from the
installed examples to /etc/systemd/system as the README says, and verify must find nothing to
say about them. It looks for a unit's programs as systemd does, on systemd's own path within
that root, not on the shell's: so a run without the installed program must fail.

    systemd_units_test.py SYSTEMD_ANALYZE CMAKE BUILD_DIR
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SYSTEMD_ANALYZE, CMAKE, BUILD = sys.argv[1:4]
UNITS = ["kvscorer-league.service", "kvscorer-league.timer", "kvscorer-league-failed.service"]
# The units that every system has (sysinit.target, timers.target…), which verify loads.
SYSTEM_UNITS = pathlib.Path("/usr/lib/systemd/system")


def lay_root(root: pathlib.Path, prefix: str):
    done = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix],
                          env=dict(os.environ, DESTDIR=str(root)), capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    shutil.copytree(SYSTEM_UNITS, root / SYSTEM_UNITS.relative_to("/"), symlinks=True)
    examples = root / prefix.lstrip("/") / "share/doc/kvscorer/examples"
    units = root / "etc/systemd/system"
    units.mkdir(parents=True)
    for unit in UNITS:
        shutil.copy(examples / unit, units / unit)
        # The other programs that the unit names by their paths, from this host.
        for command in re.findall(r"^Exec\w+=[-@:+!]*(/\S+)", (units / unit).read_text(),
                                  re.MULTILINE):
            place = root / command.lstrip("/")
            place.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(command, place)
    return units


def verify(root: pathlib.Path):
    done = subprocess.run([SYSTEMD_ANALYZE, "verify", f"--root={root}"]
                          + [f"/etc/systemd/system/{unit}" for unit in UNITS],
                          capture_output=True, text=True)
    return done.returncode, (done.stdout + done.stderr).strip()


def main() -> int:
    failed = 0
    for prefix in ("/usr/local", "/usr"):
        with tempfile.TemporaryDirectory(prefix="kvscorer-units-") as scratch:
            root = pathlib.Path(scratch)
            try:
                units = lay_root(root, prefix)
                # verify loads a unit's OnFailure= unit only where it exists: it must be one
                # of the examples.
                for unit in UNITS:
                    for named in re.findall(r"^OnFailure=(.*)$", (units / unit).read_text(),
                                            re.MULTILINE):
                        assert set(named.split()) <= set(UNITS), (unit, named)
                status, said = verify(root)
                assert status == 0 and said == "", (status, said)
                (root / prefix.lstrip("/") / "bin/kvscorer").unlink()
                status, said = verify(root)
                assert status != 0 and "Command kvscorer is not executable" in said, (status,
                                                                                       said)
                print(f"ok the units of an install under {prefix}")
            except AssertionError as failure:
                failed += 1
                print(f"FAILED the units of an install under {prefix}: {failure}"[:4000])
    print(f"{2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
