#!/usr/bin/env python3
"""tools/tune/spsa: its parameter file, the values it plays, the direction of its
steps, and whole runs (with a resume) against a stand-in referee whose games the
side with the larger futility1 wins."""

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "tune", "spsa")
# The tool has no .py suffix, so it is loaded as a module by hand.
spsa = types.ModuleType("spsa")
spsa.__file__ = TOOL
with open(TOOL, encoding="utf-8") as source:
    exec(compile(source.read(), TOOL, "exec"), spsa.__dict__)


def write(folder, name, text, mode=0o644):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))
    os.chmod(path, mode)
    return path


class ParamFile(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def read(self, text):
        return spsa.read_params(write(self.dir.name, "params.txt", text))

    def test_good_file(self):
        params = self.read("""\
            # name start min max c a
            futility1  37  0  150  10  50   # a margin
            lmrDivisor 1.8 1  4    0.25 0.03

            lmrBase    0   -1.0 1  0.2 0.02
            """)
        self.assertEqual([p.name for p in params], ["futility1", "lmrDivisor", "lmrBase"])
        self.assertEqual([p.real for p in params], [False, True, True])
        self.assertEqual((params[0].start, params[0].lo, params[0].hi), (37, 0, 150))
        self.assertEqual((params[1].c, params[1].a), (0.25, 0.03))

    def test_bad_files(self):
        cases = [
            ("futility1 37 0 150 10\n", "params.txt:1: want name start min max c a, got 5"),
            ("futility1 37 0 150 10 50 9\n", "got 7 fields"),
            ("futility1 x 0 150 10 50\n", ":1: start, min, max, c and a must be numbers"),
            ("futility1 nan 0 150 10 50\n", "must be finite"),
            ("futility1 200 0 150 10 50\n", "start 200 lies outside 0 to 150"),
            ("futility1 37 0 150 0 50\n", "c and a must be above zero"),
            ("futility1 37 0 150 10 -1\n", "c and a must be above zero"),
            ("futility-1 37 0 150 10 50\n", "'futility-1' is no setting name"),
            ("a 1 0 2 1 1\nb 1 0 2 1 1\na 1 0 2 1 1\n", ":3: a is listed twice"),
            ("# nothing\n\n", "no parameters"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(spsa.Failure) as caught:
                    self.read(text)
                self.assertIn(message, str(caught.exception))


class Values(unittest.TestCase):
    int_param = spsa.Param("x", 3, 1, 10, 1, 1, False)
    real_param = spsa.Param("y", 1.8, 1.0, 4.0, 0.25, 0.03, True)

    def test_integers_round_to_their_value_on_average(self):
        us = [i / 1000 for i in range(1000)]
        for value in (3.0, 3.25, 3.9):
            with self.subTest(value=value):
                got = [spsa.played(self.int_param, value, u) for u in us]
                self.assertTrue(all(isinstance(v, int) for v in got))
                self.assertEqual(set(got), {3} if value == 3.0 else {3, 4})
                self.assertAlmostEqual(sum(got) / len(got), value, places=2)

    def test_values_stay_in_range(self):
        self.assertEqual(spsa.played(self.int_param, -5, 0.5), 1)
        self.assertEqual(spsa.played(self.int_param, 9.9, 0.0), 10)
        self.assertEqual(spsa.played(self.int_param, 12, 0.0), 10)
        self.assertEqual(spsa.played(self.real_param, 0.2, 0.0), 1.0)
        self.assertEqual(spsa.played(self.real_param, 1.23456789, 0.9), 1.2346)

    def test_plan_depends_on_seed_and_iteration_only(self):
        params = [self.int_param, self.real_param]
        openings = [str(i) for i in range(50)]
        a = spsa.Plan(7, 12, params, [3.0, 1.8], openings, 10)
        b = spsa.Plan(7, 12, params, [3.0, 1.8], openings, 10)
        self.assertEqual((a.delta, a.opening, a.plus, a.minus), (b.delta, b.opening, b.plus, b.minus))
        others = [spsa.Plan(seed, k, params, [3.0, 1.8], openings, 10)
                  for seed, k in ((7, 13), (8, 12))]
        self.assertTrue(any((o.delta, o.opening) != (a.delta, a.opening) for o in others))
        # the two sides lie either side of theta, each on its delta's side
        _, c_k = spsa.gains(self.real_param, 12, 10)
        d = a.delta[1]
        self.assertAlmostEqual(a.plus[1], round(1.8 + d * c_k, 4))
        self.assertAlmostEqual(a.minus[1], round(1.8 - d * c_k, 4))

    def test_steps_go_toward_the_side_that_scored(self):
        params = [self.real_param, self.real_param]
        plan = spsa.Plan(1, 0, params, [2.0, 2.0], ["a"], 10)
        plan.delta = [1, -1]
        a_k, c_k = plan.gains[0]
        won = spsa.update(params, [2.0, 2.0], plan, 1.0)
        self.assertAlmostEqual(won[0], 2.0 + a_k / c_k)
        self.assertAlmostEqual(won[1], 2.0 - a_k / c_k)
        lost = spsa.update(params, [2.0, 2.0], plan, -0.5)
        self.assertAlmostEqual(lost[0], 2.0 - 0.5 * a_k / c_k)
        self.assertEqual(spsa.update(params, [2.0, 2.0], plan, 0.0), [2.0, 2.0])
        self.assertEqual(spsa.update(params, [3.99999, 1.0], plan, 1.0), [4.0, 1.0])


# A stand-in referee: the side whose MIVO_SETTINGS has the larger futility1 wins,
# black on a tie; "crash" as futility1 makes the loser time out.
REFEREE = """\
    #!/usr/bin/env python3
    import re, sys
    args = sys.argv[1:]
    names = [args[args.index("--name-1") + 1], args[args.index("--name-2") + 1]]
    values = [int(re.search(r"futility1=(\\d+)", c).group(1)) for c in args[-2:]]
    winner = 1 if values[1] > values[0] else 0
    reason = "timeout" if values[1 - winner] == 13 else "five"
    result = "1-0" if winner == 0 else "0-1"
    print(f"game=1 size=15 opening=1 black={names[0]} white={names[1]} "
          f"result={result} winner={names[winner]} reason={reason} moves=9")
    sys.exit(1 if reason != "five" else 0)
    """

# A stand-in tuning brain: refuses an unknown setting as the tuning build does.
BRAIN = """\
    #!/bin/sh
    case "$MIVO_SETTINGS" in *noSuchSetting*) echo "unknown setting" >&2; exit 2;; esac
    exit 0
    """


class WholeRun(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        self.bin = os.path.join(d, "build", "bin")
        os.makedirs(self.bin)
        write(self.bin, "referee", REFEREE, 0o755)
        write(self.bin, "vexil", BRAIN, 0o755)
        write(self.bin, "libmivo.so", "")
        self.params = write(d, "params.txt", "futility1 40 0 100 10 40\n")
        self.log = os.path.join(d, "log")

    def tearDown(self):
        self.dir.cleanup()

    def run_tool(self, pairs, *more):
        command = [sys.executable, TOOL, "--params", self.params, "--log", self.log,
                   "--build", os.path.dirname(self.bin), "--pairs", str(pairs), "-j", "3",
                   "--work", os.path.join(self.dir.name, "work"), "--seed", "5", *more]
        return subprocess.run(command, capture_output=True, text=True, timeout=120)

    def entries(self):
        with open(self.log, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        return lines[0], lines[1:]

    def test_theta_climbs_toward_the_winning_side(self):
        done = self.run_tool(40)
        self.assertEqual(done.returncode, 0, done.stderr)
        header, entries = self.entries()
        self.assertEqual(header["params"][0][:4], ["futility1", 40, 0, 100])
        self.assertEqual(sorted(e["k"] for e in entries), list(range(40)))
        for e in entries:
            self.assertEqual(e["r"], 1 if e["delta"][0] > 0 else -1)
        self.assertGreater(entries[-1]["theta"][0], 55)
        self.assertIn("MIVO_SETTINGS=futility1=", done.stdout)

    def test_resume_plays_only_what_is_missing(self):
        self.assertEqual(self.run_tool(12).returncode, 0)
        header, entries = self.entries()
        # cut after 7 iterations, in the middle of the 8th line
        with open(self.log, encoding="utf-8") as f:
            lines = f.readlines()
        with open(self.log, "w", encoding="utf-8") as f:
            f.writelines(lines[:8])
            f.write(lines[8][:20])
        kept = {e["k"] for e in entries[:7]}
        again = self.run_tool(12)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("resuming: 7 of 12 pairs done", again.stdout)
        _, resumed = self.entries()
        self.assertEqual(sorted(e["k"] for e in resumed), list(range(12)))
        self.assertEqual({e["k"] for e in resumed[:7]}, kept)
        # each iteration plays what the seed chose for it, whenever it is played
        first = {e["k"]: (e["delta"], e["opening"]) for e in entries}
        for e in resumed:
            self.assertEqual((e["delta"], e["opening"]), first[e["k"]])

    def test_another_runs_log_is_refused(self):
        self.assertEqual(self.run_tool(4).returncode, 0)
        refused = self.run_tool(5)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("is the log of another run (pairs differ)", refused.stderr)

    def test_a_brain_that_is_no_tuning_build_is_refused(self):
        write(self.bin, "vexil", "#!/bin/sh\nexit 0\n", 0o755)
        refused = self.run_tool(4)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("ignores MIVO_SETTINGS: build it with -DMIVO_TUNING=ON", refused.stderr)
        self.assertFalse(os.path.exists(self.log))

    def test_faults_are_counted_and_kept(self):
        write(self.dir.name, "params.txt", "futility1 13 13 13.5 0.1 0.001\n")
        done = self.run_tool(4, "--every", "4")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("faults", done.stdout)
        _, entries = self.entries()
        reasons = [g["reason"] for e in entries for g in e["games"]]
        self.assertIn("timeout", reasons)
        kept = os.listdir(os.path.join(self.dir.name, "work", "faults"))
        self.assertEqual(len(kept), reasons.count("timeout"))


if __name__ == "__main__":
    unittest.main()
