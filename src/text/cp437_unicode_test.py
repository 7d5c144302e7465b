#!/usr/bin/python3
"""Checks the scorer's table of code page 437 against Python's own cp437 codec: the UTF-8
that the scorer gives for each of the 256 bytes is the codec's character for it.

    cp437_unicode_test.py SAMPLES (kvscorer_web_standings_samples)
"""
import subprocess
import sys


def main() -> int:
    produced = subprocess.run([sys.argv[1], "cp437"], capture_output=True, check=True,
                              timeout=60).stdout.decode("utf-8")
    expected = bytes(range(256)).decode("cp437")
    if len(produced) != 256:
        print(f"FAILED: {len(produced)} characters for 256 bytes")
        return 1
    wrong = [f"0x{byte:02X}: U+{ord(got):04X}, not U+{ord(want):04X}"
             for byte, (got, want) in enumerate(zip(produced, expected)) if got != want]
    if wrong:
        print("FAILED:\n" + "\n".join(wrong))
        return 1
    print("ok every byte of code page 437 as Python's codec decodes it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
