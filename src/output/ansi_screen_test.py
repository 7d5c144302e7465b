#!/usr/bin/python3
"""Shows the golden ANSI forms of the bulletins to a terminal emulator (pyte) and checks that
the screen shows, row by row, the text of the plain form of the same run, apart from the
places where the two literals of a pair are meant to differ:

- the player bulletin's title of game A moves the cursor 7 columns where the plain form has
  11 spaces;
- the footer has two hyphens before "total" where the plain form has three;
- the legend of game A stands one column further right than in the plain form.

    ansi_screen_test.py SOURCE_DIR (the src/ folder)
"""
import pathlib
import sys

import pyte

CASES = [  # golden folder, bulletin, game A
    ("run/testdata/league-07/expected", "KVSCORES", True),
    ("run/testdata/league-07/expected", "KVPLAYER", True),
    ("run/testdata/game-b", "KVSCORES", False),
    ("run/testdata/game-b", "KVPLAYER", False),
]


def screen_of(ansi: bytes) -> list:
    screen = pyte.Screen(80, 60)
    stream = pyte.Stream(screen)
    stream.feed(ansi.decode("cp437"))
    lines = [line.rstrip() for line in screen.display]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def expected_screen(plain: bytes, player: bool, game_a: bool) -> list:
    lines = [line.rstrip() for line in plain.decode("cp437").split("\r\n")]
    expected = []
    for number, line in enumerate(lines):
        if number == 1 and player and game_a:
            line = line.replace(" " * 11, " " * 7, 1)
        if line.lstrip().startswith("generated on "):
            line = line.replace(" --- total", " -- total")
        if game_a and line.endswith(" points for networth"):
            line = " " + line
        expected.append(line)
    while expected and not expected[-1]:
        expected.pop()
    return expected


def main() -> int:
    source = pathlib.Path(sys.argv[1])
    failures = 0
    for folder, bulletin, game_a in CASES:
        ansi = (source / folder / (bulletin + ".ANS")).read_bytes()
        plain = (source / folder / (bulletin + ".TXT")).read_bytes()
        shown = screen_of(ansi)
        expected = expected_screen(plain, bulletin == "KVPLAYER", game_a)
        if shown != expected:
            failures += 1
            print(f"FAILED {folder}/{bulletin}.ANS: the screen differs from the plain form")
            for number in range(max(len(shown), len(expected))):
                a = shown[number] if number < len(shown) else "(none)"
                b = expected[number] if number < len(expected) else "(none)"
                if a != b:
                    print(f"  row {number}:\n    screen: {a!r}\n    plain:  {b!r}")
        else:
            print(f"ok {folder}/{bulletin}.ANS ({len(shown)} rows)")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
