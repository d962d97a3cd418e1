#!/usr/bin/env python3
"""The floors check passes folders whose includes only go down and names the one that goes up.

usage: include_floors_test.py <include_floors.py>

The tree: a shell `m/shell` above two pages `m/a` and `m/b`, both above a kit `m/kit`.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

check = sys.argv[1]


def run(files, *under):
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        result = subprocess.run([sys.executable, check, str(root), *under],
                                capture_output=True, text=True)
        return result.returncode, result.stdout


clean = {
    "m/kit/kit.hpp": "#pragma once\n#include <string>\n",
    "m/a/a.hpp": '#include "m/kit/kit.hpp"\n',
    "m/b/b.hpp": '#include "m/kit/kit.hpp"\n#include "m/a/a.hpp"\n',
    "m/shell/shell.cpp": '#include "m/a/a.hpp"\n#include "m/b/b.hpp"\n#include "other/x.hpp"\n',
    "other/x.hpp": "#pragma once\n",
}
failures = []
status, output = run(clean, "m")
if status != 0 or "m has 4 folders on 4 floors; 0 folder include(s)" not in output:
    failures.append(f"folders whose includes only go down were refused:\n{output}")

# The kit reaching up into a page closes a cycle, and it is that include (one line against
# the page's two) that is named, whether the check looks under m/ or over the whole tree (as
# CTest runs it).
planted = {**clean, "m/kit/kit.cpp": '#include "m/kit/kit.hpp"\n#include "m/b/b.hpp"\n'}
for under in (["m"], []):
    status, output = run(planted, *under)
    if status == 0 or "m/kit/kit.cpp:2: includes m/b/b.hpp" not in output or "1 folder include(s)" not in output:
        where = " ".join(under) or "the tree"
        failures.append(f"the kit including a page was not named as going back up ({where}):\n{output}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
