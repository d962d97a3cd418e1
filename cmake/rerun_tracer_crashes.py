#!/usr/bin/env python3
"""Runs again, once, the test batches whose one fault was LeakSanitizer's tracer crashing at exit.

usage: rerun_tracer_crashes.py <build folder> <ctest arguments...>

For the leak check at a process's exit LeakSanitizer stops every thread from a tracer thread of
its own, and scans memory there. In GCC 12's runtime that tracer now and then dies of a
segmentation fault by itself, in a process whose only thread is the main one (no thread of ours
or of Mesa's is alive by then), after all of a batch's tests have passed.

Called after CTest failed in <build folder>: when each failed test is a batch
(`<module>_tests/batch_N_of_M`) whose output ends with GoogleTest's report that every test ran
and passed, followed by exactly the tracer's crash and nothing else, those batches run once more
(CTest with the given arguments) and the log says so. Any other failure stands and
nothing runs again. The exit status is the second run's, or 1 when there is none.
"""
import re
import subprocess
import sys
from pathlib import Path

BATCH = re.compile(r"[A-Za-z0-9_]+_tests/batch_\d+_of_\d+")
# Word for word what the runtime prints when its tracer crashes.
TRACER_CRASH = [
    re.compile(r"Tracer caught signal 11: addr=0x[0-9a-f]+ pc=0x[0-9a-f]+ sp=0x[0-9a-f]+"),
    re.compile(r"==\d+==LeakSanitizer has encountered a fatal error\."),
    re.compile(r"==\d+==HINT: For debugging, try setting environment variable "
               r"LSAN_OPTIONS=verbosity=1:log_threads=1"),
    re.compile(r"==\d+==HINT: LeakSanitizer does not work under ptrace \(strace, gdb, etc\)"),
]
RAN = re.compile(r"\[==========\] (\d+) tests? from \d+ test suites? ran\.( \(\d+ ms total\))?")
PASSED = re.compile(r"\[  PASSED  \] (\d+) tests?\.")
DISABLED = re.compile(r"  YOU HAVE \d+ DISABLED TESTS?")
# A report of any sanitizer, or a failed test, anywhere before the end.
FAULT = re.compile(r"^==\d+==|runtime error:|Tracer caught|\[  FAILED  \]|\[  SKIPPED \]")
# One test's record in CTest's LastTest.log.
RECORD = re.compile(r"^\d+/\d+ Test: (.+?)\n.*?^Output:\n-+\n(.*?)<end of output>$", re.M | re.S)


def passed_count(output):
    """The number of tests when `output` is a batch that passed them all and then only the
    tracer's crash; otherwise None."""
    lines = [line.rstrip() for line in output.splitlines()]
    while lines and not lines[-1]:
        lines.pop()
    crash, lines = lines[-len(TRACER_CRASH):], lines[:-len(TRACER_CRASH)]
    if len(crash) < len(TRACER_CRASH) or not all(p.fullmatch(l) for p, l in zip(TRACER_CRASH, crash)):
        return None
    while lines and (not lines[-1] or DISABLED.fullmatch(lines[-1])):
        lines.pop()
    if len(lines) < 2:
        return None
    ran, passed = RAN.fullmatch(lines[-2]), PASSED.fullmatch(lines[-1])
    if not ran or not passed or ran.group(1) != passed.group(1):
        return None
    if any(FAULT.search(line) for line in lines):
        return None
    return int(passed.group(1))


def main():
    build, ctest_arguments = Path(sys.argv[1]), sys.argv[2:]
    temporary = build / "Testing" / "Temporary"
    try:
        failed_lines = (temporary / "LastTestsFailed.log").read_text().splitlines()
        log = (temporary / "LastTest.log").read_text(errors="replace")
    except OSError:
        return 1
    failed = [line.split(":", 1)[1] for line in failed_lines if ":" in line]
    outputs = {name: output for name, output in RECORD.findall(log)}
    counts = {name: passed_count(outputs.get(name, "")) if BATCH.fullmatch(name) else None
              for name in failed}
    if not failed or None in counts.values():
        return 1
    for name, count in counts.items():
        print(f"{name} passed its {count} tests, then LeakSanitizer's tracer crashed at the exit "
              "(a fault of the sanitizer runtime, not of a test): running it once more", flush=True)
    pattern = "^(" + "|".join(failed) + ")$"
    return subprocess.run(["ctest", *ctest_arguments, "-R", pattern]).returncode


if __name__ == "__main__":
    sys.exit(main())
