#!/usr/bin/python3
"""Configures the project with the tests and benchmarks asked for on a machine where none of
their tools can be found (every program, package, library and header is looked for under a
root that does not exist; only the compiler and make are named), and checks that configure
fails with one message that names every missing tool and scripts/install-dependencies.

    test_tools_test.py CMAKE SOURCE_DIR CXX_COMPILER MAKE
"""
import subprocess
import sys
import tempfile

CMAKE, SOURCE, COMPILER, MAKE = sys.argv[1:5]
TOOLS = ["GoogleTest", "Google Benchmark", "lintian", "dpkg-dev", "file", "python3-pyte",
         "python3-jsonschema", "python3-selenium", "setpriv", "fusefat", "dosfstools", "acl",
         "systemd-analyze", "tidy", "chromium", "chromium-driver", "poppler-utils", "npm"]


def main() -> int:
    with tempfile.TemporaryDirectory(prefix="kvscorer-tools-") as build:
        hidden = [f"-DCMAKE_FIND_ROOT_PATH_MODE_{kind}=ONLY"
                  for kind in ("PROGRAM", "PACKAGE", "LIBRARY", "INCLUDE")]
        done = subprocess.run(
            [CMAKE, "-S", SOURCE, "-B", build, "-DKVSCORER_BUILD_TESTS=ON",
             "-DKVSCORER_BUILD_BENCHMARKS=ON", f"-DCMAKE_CXX_COMPILER={COMPILER}",
             f"-DCMAKE_MAKE_PROGRAM={MAKE}", f"-DCMAKE_FIND_ROOT_PATH={build}/no-such-root"]
            + hidden, capture_output=True, text=True, timeout=120)
    output = done.stdout + done.stderr
    # The message is wrapped to the terminal's width: compare it as one line.
    errors = output.split("CMake Error")
    message = " ".join(errors[-1].split())
    failures = []
    if done.returncode == 0:
        failures.append("configure succeeded")
    if len(errors) != 2:
        failures.append(f"{len(errors) - 1} errors, not one")
    failures += [f"{name} is not named" for name in TOOLS + ["scripts/install-dependencies"]
                 if name not in message]
    if failures:
        print("FAILED: " + "; ".join(failures) + "\n" + output[-4000:])
        return 1
    print("ok every missing tool named in one message")
    return 0


if __name__ == "__main__":
    sys.exit(main())
