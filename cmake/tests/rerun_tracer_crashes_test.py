#!/usr/bin/env python3
"""Only a batch that passed all its tests and then lost LeakSanitizer's tracer runs again, once.

usage: rerun_tracer_crashes_test.py <rerun_tracer_crashes.py>

Each case plants a CTest project of fake batches that print what a GoogleTest batch under the
sanitizers prints, runs CTest there (two at a time, as CI does), then the rerun, and counts how
often each batch ran.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

rerun = sys.argv[1]

PASSED = """Running main() from ./googletest/src/gtest_main.cc
Note: This is test shard 4 of 7.
[==========] Running 2 tests from 1 test suite.
[----------] Global test environment set-up.
[----------] 2 tests from Frame
[ RUN      ] Frame.DrawsTheQuad
[       OK ] Frame.DrawsTheQuad (31 ms)
[ RUN      ] Frame.KeepsTheAtlas
[       OK ] Frame.KeepsTheAtlas (12 ms)
[----------] 2 tests from Frame (43 ms total)

[----------] Global test environment tear-down
[==========] 2 tests from 1 test suite ran. (43 ms total)
[  PASSED  ] 2 tests.
"""
FAILED = PASSED.replace("[       OK ] Frame.KeepsTheAtlas (12 ms)",
                        "frame_test.cpp:40: Failure\n[  FAILED  ] Frame.KeepsTheAtlas (12 ms)").replace(
    "[  PASSED  ] 2 tests.", "[  PASSED  ] 1 test.\n[  FAILED  ] 1 test, listed below:\n"
    "[  FAILED  ] Frame.KeepsTheAtlas\n\n 1 FAILED TEST")
TRACER_CRASH = """Tracer caught signal 11: addr=0x7f3a2c1fe000 pc=0x7f3a2f8b2c3a sp=0x7f3a2b1fdd40
==4242==LeakSanitizer has encountered a fatal error.
==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)
"""
LEAK = """
=================================================================
==4242==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 16 byte(s) in 1 object(s) allocated from:
    #0 0x7f3a2f8b94c8 in operator new(unsigned long)

SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s).
"""
GOOD = (PASSED, 0)
CRASHED = (PASSED + TRACER_CRASH, 1)

# name, then what each of its runs prints and its exit status; the last repeats.
Batches = dict[str, list[tuple[str, int]]]


def run(batches: Batches):
    """Answers the rerun's exit status, what it printed and how often each batch ran."""
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        tests = []
        for index, (name, runs) in enumerate(batches.items()):
            for number, (text, status) in enumerate(runs):
                (root / f"{index}.{number}.out").write_text(text)
                (root / f"{index}.{number}.status").write_text(str(status))
            # Counts its runs in <index>.runs and plays the next of its planted runs.
            (root / f"{index}.sh").write_text(
                f'cd "{root}"; n=$(cat {index}.runs 2>/dev/null || echo 0); echo $((n + 1)) > {index}.runs\n'
                f'[ -e {index}.$n.out ] || n={len(runs) - 1}\n'
                f'cat {index}.$n.out; exit $(cat {index}.$n.status)\n')
            tests.append(f'add_test(NAME {name} COMMAND sh {root}/{index}.sh)\n')
        (root / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.25)\nproject(planted NONE)\nenable_testing()\n" + "".join(tests))
        build = root / "build"
        subprocess.run(["cmake", "-S", str(root), "-B", str(build)], check=True, capture_output=True)
        first = subprocess.run(["ctest", "--test-dir", str(build), "-j", "2"], capture_output=True)
        if first.returncode == 0:
            raise SystemExit("FAIL: the planted run passed at once")
        result = subprocess.run([sys.executable, rerun, str(build), "--test-dir", str(build)],
                                capture_output=True, text=True)
        counts = {name: int((root / f"{index}.runs").read_text()) for index, name in enumerate(batches)}
        return result.returncode, result.stdout, counts


crash_note = ("vorla_render_tests/batch_4_of_7 passed its 2 tests, then LeakSanitizer's tracer crashed "
              "at the exit (a fault of the sanitizer runtime, not of a test): running it once more")
cases = [
    # what, batches, expected status, runs of each batch, whether the note is printed
    ("a passed batch that lost the tracer runs once more and passes",
     {"vorla_render_tests/batch_4_of_7": [CRASHED, GOOD], "vorla_render_tests/batch_1_of_7": [GOOD]},
     0, [2, 1], True),
    ("it runs only once more: a second crash fails",
     {"vorla_render_tests/batch_4_of_7": [CRASHED]}, 1, [2], True),
    ("a failed test before the crash is not run again",
     {"vorla_render_tests/batch_4_of_7": [(FAILED + TRACER_CRASH, 1), GOOD]}, 1, [1], False),
    ("a leak report is not run again",
     {"vorla_render_tests/batch_4_of_7": [(PASSED + LEAK, 23), GOOD]}, 1, [1], False),
    ("the tracer stopped by another signal is not run again",
     {"vorla_render_tests/batch_4_of_7": [(PASSED + TRACER_CRASH.replace("signal 11", "signal 6"), 1), GOOD]},
     1, [1], False),
    ("output after the crash is not that crash alone",
     {"vorla_render_tests/batch_4_of_7": [(CRASHED[0] + "vorla: the atlas was lost\n", 1), GOOD]},
     1, [1], False),
    ("a test that is no batch is not run again",
     {"app_e2e_EachTabShowsItsPage": [CRASHED, GOOD]}, 1, [1], False),
    ("beside a real failure nothing runs again",
     {"vorla_render_tests/batch_4_of_7": [CRASHED, GOOD], "vorla_render_tests/batch_5_of_7": [(FAILED, 1)]},
     1, [1, 1], False),
]

failures = 0
for what, batches, status, runs, noted in cases:
    got_status, printed, counts = run(batches)
    got_runs = list(counts.values())
    ok = (got_status == 0) == (status == 0) and got_runs == runs and (crash_note in printed) == noted
    if not ok:
        failures += 1
        print(f"FAIL: {what}: status {got_status}, runs {got_runs}, printed:\n{printed}")
if failures:
    sys.exit(1)
print(f"all {len(cases)} cases hold")
