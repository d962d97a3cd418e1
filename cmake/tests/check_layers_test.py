#!/usr/bin/env python3
"""The layering check passes a tree that keeps its walls and refuses one that crosses them.

usage: check_layers_test.py <check_layers.py>

The tree: `low` and `high` (high links low), a framework module `vorla-x`, a test
executable of `high`, a benchmark of `low`, a benchmark of `high`'s program that links nothing,
and an internal header of `low`.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

check = sys.argv[1]


def run(files):
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        targets = [
            ("low", "ON", "low", [], ["low/low.cpp"]),
            ("high", "ON", "high", ["low"], ["high/high.cpp"]),
            ("vorla_x", "ON", "vorla-x", [], ["vorla-x/x.cpp"]),
            ("high_tests", "OFF", "high", ["high"], ["high/tests/high_test.cpp"]),
            ("low_bench", "OFF", "bench/low", ["low"], ["bench/low/low_bench.cpp"]),
            ("high_program_bench", "OFF", "bench/high", [], ["bench/high/program_bench.cpp"]),
        ]
        lines = []
        for name, module, folder, links, sources in targets:
            lines += [f"target {name}", f"module {module}", f"folder {root / folder}",
                      f"links {';'.join(links)}",
                      f"sources {';'.join(str(root / s) for s in sources)}"]
        (root / "layers.txt").write_text("\n".join(lines) + "\n")
        result = subprocess.run([sys.executable, check, str(root), str(root / "layers.txt")],
                                capture_output=True, text=True)
        return result.returncode, result.stdout


clean = {
    "low/low.hpp": "#pragma once\n",
    "low/low_internal.hpp": '#include "low/low.hpp"\n',
    "low/low.cpp": '#include "low/low.hpp"\n#include "low/low_internal.hpp"\n',
    "low/tests/fixture.hpp": '#include "low/low_internal.hpp"\n',
    "bench/low/low_bench.cpp": '#include "low/low_internal.hpp"\n',
    "bench/high/program_bench.cpp": '#include "high/tests/program.hpp"\n',
    "high/tests/program.hpp": "#include <string>\n",
    "high/high.hpp": '#include "low/low.hpp"\n',
    "high/high.cpp": '#include "high/high.hpp"\n#include <vector>\n',
    "high/tests/high_test.cpp": '#include "high/high.hpp"\n#include "low/tests/fixture.hpp"\n',
    "vorla-x/x.cpp": "#include <string>\n",
}
status, output = run(clean)
failures = []
if status != 0:
    failures.append(f"a tree that keeps its walls was refused:\n{output}")

crossings = [
    ("low/low.cpp", '#include "high/high.hpp"\n', "low/low.cpp:1: includes high/high.hpp, but low links nothing of high"),
    ("high/high.cpp", '#include "low/tests/fixture.hpp"\n', "test fixtures are for tests and benchmarks, not high"),
    ("vorla-x/x.cpp", '#include "low/low.hpp"\n', "the framework includes nothing of the app or the cube modules"),
    ("low/low.hpp", '#include "high/high.hpp"\n', "low/low.hpp:1: includes high/high.hpp, but low links nothing of high"),
    ("high/high.cpp", '#include "low/low_internal.hpp"\n', "high/high.cpp:1: includes low/low_internal.hpp: low_internal.hpp is internal to low"),
    ("high/tests/high_test.cpp", '#include "low/low_internal.hpp"\n', "low_internal.hpp is internal to low"),
    ("bench/high/program_bench.cpp", '#include "high/high.hpp"\n', "bench/high/program_bench.cpp:1: includes high/high.hpp, but high_program_bench links nothing of high"),
    ("bench/high/program_bench.cpp", '#include "low/tests/fixture.hpp"\n', "includes low/tests/fixture.hpp, but high_program_bench links nothing of low"),
    ("low/low.cpp", "#include <high/high.hpp>\n", "low/low.cpp:1: includes high/high.hpp, but low links nothing of high"),
    ("vorla-x/x.cpp", "#include <low/low.hpp>\n", "the framework includes nothing of the app or the cube modules"),
    ("low/config.hpp.in", '#include "high/high.hpp"\n', "low/config.hpp.in:1: includes high/high.hpp, but low links nothing of high"),
]
for file, text, expected in crossings:
    status, output = run({**clean, file: text})
    if status == 0 or expected not in output:
        failures.append(f"{file} with {text.strip()!r} was not refused as {expected!r}:\n{output}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
