#!/usr/bin/env python3
"""bench/sprt/paired: which games pair up, the difference and its width, and the
outputs it refuses."""

import contextlib
import io
import os
import tempfile
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "bench", "sprt", "paired")
paired = types.ModuleType("paired")
paired.__file__ = TOOL
with open(TOOL, encoding="utf-8") as source:
    exec(compile(source.read(), TOOL, "exec"), paired.__dict__)


def line(n, opening, black, white, result, size=15):
    return (f"game={n} size={size} opening={opening} black={black} white={white} "
            f"result={result} winner=x reason=five moves=30")


class PairedTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def output(self, name, *lines):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines + ("score vexil: 50.0% (wins 1 ...)",)) + "\n")
        return path

    def run_tool(self, *args):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = paired.main(list(args))
        return status, out.getvalue(), err.getvalue()

    def test_games_pair_by_opening_colour_and_place_not_by_line_order(self):
        new = self.output("new",
                          line(1, 1, "vexil", "peer", "1-0"),      # black, opening 1: 1
                          line(2, 1, "peer", "vexil", "1-0"),      # white, opening 1: 0
                          line(3, 1, "vexil", "peer", "1/2-1/2"),  # black, opening 1 again: 0.5
                          line(4, 2, "peer", "vexil", "0-1"))      # white, opening 2: 1
        base = self.output("base",
                           line(4, 2, "peer", "vexil", "1-0"),     # white, opening 2: 0
                           line(3, 1, "vexil", "peer", "0-1"),     # the second black game: 0
                           line(1, 1, "vexil", "peer", "1-0"),     # the first: 1
                           line(2, 1, "peer", "vexil", "1-0"),     # white, opening 1: 0
                           line(5, 3, "vexil", "peer", "1-0"))     # no partner
        r = paired.compare(paired.games(new, "vexil"), paired.games(base, "vexil"))
        # The pairs by key and place: (1, black) 1-1 and 0.5-0, (1, white) 0-0, (2, white) 1-0.
        self.assertEqual(r["pairs"], 4)
        self.assertEqual(r["unpaired"], 1)
        self.assertAlmostEqual(r["diff"], 1.5 / 4)
        self.assertEqual(r["new"], (2.5 / 4, 4))
        self.assertEqual(r["base"], (2 / 5, 5))

    def test_pairing_takes_the_opening_out_of_the_width(self):
        # Each opening is won by black whoever plays it, and one pair differs.
        lines_new, lines_base = [], []
        for n in range(1, 41):
            lines_new.append(line(n, n, "vexil", "peer", "1-0"))
            lines_new.append(line(n, n, "peer", "vexil", "1-0"))
            lines_base.append(line(n, n, "vexil", "peer", "1-0"))
            lines_base.append(line(n, n, "peer", "vexil", "0-1" if n == 1 else "1-0"))
        r = paired.compare(paired.games(self.output("new", *lines_new), "vexil"),
                           paired.games(self.output("base", *lines_base), "vexil"))
        self.assertAlmostEqual(r["diff"], -1 / 80)
        self.assertLess(r["paired"], r["independent"] / 4)

    def test_named_side_and_joined_outputs(self):
        a = self.output("a", line(1, 1, "x", "peer", "1-0"))
        b = self.output("b", line(2, 1, "peer", "x", "0-1"))
        c = self.output("c", line(1, 1, "x", "peer", "0-1"), line(2, 1, "peer", "x", "0-1"))
        status, out, err = self.run_tool("--name", "x", f"{a},{b}", c)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("new 100.0% of 2, base 50.0% of 2", out)
        self.assertIn("difference +50.0 +- ", out)
        self.assertIn("in 2 pairs (0 games unpaired;", out)

    def test_refused_outputs(self):
        good = self.output("good", line(1, 1, "vexil", "peer", "1-0"),
                           line(2, 1, "peer", "vexil", "1-0"))
        cases = [
            ("another engine's game", [line(1, 1, "a", "b", "1-0")], "not a game of vexil"),
            ("a result the referee never prints", [line(1, 1, "vexil", "peer", "2-0")],
             "not a game of vexil"),
            ("no game at all", ["score vexil: 0.0%"], "no game of vexil"),
            ("another board size", [line(1, 1, "vexil", "peer", "1-0", size=20),
                                    line(2, 1, "peer", "vexil", "1-0", size=20)],
             "different board sizes"),
            ("one pair only", [line(1, 1, "vexil", "peer", "1-0")], "fewer than two games"),
        ]
        for what, lines, message in cases:
            with self.subTest(what):
                status, out, err = self.run_tool(self.output("bad", *lines), good)
                self.assertEqual(status, 2)
                self.assertEqual(out, "")
                self.assertIn(message, err)
        status, _, err = self.run_tool(os.path.join(self.folder.name, "missing"), good)
        self.assertEqual(status, 2)
        self.assertIn("missing", err)
        self.assertEqual(self.run_tool(good)[0], 2)


if __name__ == "__main__":
    unittest.main()
