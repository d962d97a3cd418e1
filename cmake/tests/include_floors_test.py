#!/usr/bin/env python3
"""The floors check passes the tree as it is and names every include planted against its floors.

usage: include_floors_test.py <include_floors.py> <source root>

The tree's code and its floors file are copied; the includes below are planted in the copy,
each where a real one could slip in: up a floor without closing a circle, across a never line
that a link would let through, written in angle brackets, in a configured source. A small
floors file of its own shows the faults of the file itself.
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

check, source = sys.argv[1], Path(sys.argv[2]).resolve()
sys.path.insert(0, str(Path(check).resolve().parent))
from source_includes import code_files  # noqa: E402


def run(root, *floors):
    result = subprocess.run([sys.executable, check, str(root), *floors], capture_output=True, text=True)
    return result.returncode, result.stdout


# (file, include line, what the check must say of it)
PLANTS = [
    ("app/messages/page.hpp", '#include "app/settings/settings.hpp"',
     "but app/messages does not stand above app/settings"),
    ("app/kit/step_colors.hpp", '#include "app/update/version.hpp"',
     "but app/kit does not stand above app/update"),
    ("vorla-ui/flex/grid.cpp", '#include "vorla-ui/text/utf8.hpp"',
     "but vorla-ui/flex does not stand above vorla-ui/text"),
    ("app/timing/session_panel.cpp", "#include <app/main/app_state.hpp>",
     "but app/timing does not stand above app/main"),
    ("storage/store.hpp", "#include <vorla-ui/ui/ui.hpp>",
     "but storage never includes vorla-ui"),
    ("cube-core/cubie_cube.cpp", '#include "app/settings/settings.hpp"',
     "but cube-core never includes app"),
    ("smartcube/gan_protocol_config.hpp.in", '#include "vorla-ui/base/rect.hpp"',
     "but smartcube never includes vorla-ui"),
    ("vorla-ui/ui/ui.cpp", '#include "session/solve_time.hpp"',
     "but vorla-ui never includes session"),
    ("session/statistics.cpp", '#include "storage/store.hpp"',
     "but the module session does not stand above storage"),
    ("app/timing/solve_card.cpp", '#include "app/tests/app_fixture.hpp"',
     "only tests, fuzzers and benchmarks include those"),
    ("app/timing/new_folder/x.hpp", "#pragma once", "app/timing/new_folder is on no floor"),
]

failures = []
with tempfile.TemporaryDirectory() as folder:
    root = Path(folder)
    for relative in code_files(source):
        (root / relative).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source / relative, root / relative)
    (root / "cmake").mkdir(exist_ok=True)
    shutil.copyfile(source / "cmake" / "floors.txt", root / "cmake" / "floors.txt")

    status, output = run(root)
    if status != 0 or "; 0 fault(s)" not in output:
        failures.append(f"the tree as it is was refused:\n{output}")

    for file, line, _ in PLANTS:
        path = root / file
        if not path.exists() and "new_folder" not in file:
            failures.append(f"{file} is gone: plant the include somewhere like it")
        path.parent.mkdir(parents=True, exist_ok=True)
        with path.open("a") as planted:
            planted.write(line + "\n")
    status, output = run(root)
    for file, line, said in PLANTS:
        included = line.split(None, 1)[1].strip('"<>')
        named = (f.startswith(f"{file}:") and f"includes {included}" in f for f in output.splitlines())
        if said not in output or not (any(named) or "on no floor" in said):
            failures.append(f"{file} with {line!r} was not refused as {said!r}")
    if status == 0 or f"; {len(PLANTS)} fault(s)" not in output:
        failures.append(f"expected exactly the {len(PLANTS)} planted faults:\n{output}")

# The floors file's own faults.
with tempfile.TemporaryDirectory() as folder:
    root = Path(folder)
    for name, text in {"low/a/a.hpp": "#pragma once\n", "low/b/b.hpp": '#include "low/a/a.hpp"\n',
                       "low/low.hpp": "#pragma once\n", "high/high.hpp": '#include "low/low.hpp"\n'}.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)
    cases = [
        ("module high > low\nmodule low >\nlow/a > low/b\nlow/b > low/a\n", "the floors go round"),
        ("module high > low\nmodule low >\nlow/b > low/a\n", "low/a is on no floor"),
        ("module high > low\nmodule low >\nlow/a >\nlow/b > low/a\nlow/c >\n", "low/c has a floor but no code"),
        ("module high > low\nmodule low >\nlow/a >\nlow/b > low/a\nnever low : high\nnever high : low\n",
         "the module order lets high include low, which floors.txt:6 forbids"),
        ("module high low\n", "a floor line is 'name > lower names'"),
        ("module high > low\nmodule low >\nlow/a >\nlow/b > low/a high\n", "high is not a folder of low/b's module"),
    ]
    for text, said in cases:
        (root / "floors.txt").write_text(text)
        status, output = run(root, str(root / "floors.txt"))
        if status == 0 or said not in output:
            failures.append(f"a floors file {text!r} was not refused as {said!r}:\n{output}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
