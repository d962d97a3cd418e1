"""The includes of the tree's own files, as both checks of the build read them.

An include names a file of the tree when it is written in quotes with a path from the root
(`#include "session/solve.hpp"`) or in angle brackets whose first folder is one of the tree's
top folders (`#include <session/solve.hpp>`). Configured sources (`*.in`) are code too.
"""
import os
import re
from pathlib import Path

CODE = {".cpp", ".hpp", ".h", ".cc", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def code_files(root):
    """Every code file under root, as paths relative to it, the build folders and dot-folders left out."""
    found = []
    for folder, subfolders, files in os.walk(root):
        top = Path(folder) == root
        subfolders[:] = [s for s in subfolders if not s.startswith(".") and not (top and s == "build")]
        found += [Path(folder, f).relative_to(root) for f in files if Path(f).suffix in CODE]
    return sorted(found)


def tree_includes(root, relative, tops):
    """(line number, included path) for each include of the file that names a file of the tree.

    tops: the tree's top folders that an angle-bracket include may name."""
    text = (root / relative).read_text(errors="replace").splitlines()
    for number, line in enumerate(text, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted, angled = match.groups()
        included = Path(quoted or angled)
        if angled is not None and included.parts[0] not in tops:
            continue
        yield number, included
