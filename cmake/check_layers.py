#!/usr/bin/env python3
"""The layering check: every source includes only what its target links.

usage: check_layers.py <source root> <layers.txt written by cmake/layers.cmake>

A file may include headers of its own top-level folder and of the modules its target links,
directly or through them. Test fixtures (<module>/tests/...) are for test and benchmark
targets only. Headers that no target lists follow their folder: a module's headers its
library, <module>/tests/ its test executables, bench/<module>/ its benchmarks, and
<module>/fuzz/ the module's library. The framework (vorla-*) includes nothing of the app or
the cube modules, whatever it links. A module's internal headers (*_internal.hpp) are for the
module itself, its tests and its benchmarks (bench/<module>/), never for a module above it.
A module's benchmarks may include its test fixtures without linking it (a benchmark that
drives the built program from outside).
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from source_includes import code_files, tree_includes  # noqa: E402


def read_targets(path):
    targets, current = {}, None
    for line in Path(path).read_text().splitlines():
        key, _, value = line.partition(" ")
        if key == "target":
            current = targets.setdefault(value, {})
        elif current is not None:
            current[key] = value
    for target in targets.values():
        target["module"] = target.get("module", "") in ("ON", "TRUE", "1")
        target["links"] = [name for name in target.get("links", "").split(";") if name]
        target["sources"] = [Path(s) for s in target.get("sources", "").split(";") if s]
        target["folder"] = Path(target["folder"])
    return targets


def main(root, layers):
    root = Path(root).resolve()
    targets = read_targets(layers)
    module_folder = {name: t["folder"].relative_to(root).parts[0]
                     for name, t in targets.items() if t["module"]}
    modules = set(module_folder.values())

    def reach(name, seen):
        if name in seen or name not in targets:
            return seen
        seen.add(name)
        for linked in targets[name]["links"]:
            reach(linked, seen)
        return seen

    # What each target may include: module folders, and whether test fixtures too.
    allowed = {}
    for name, target in targets.items():
        folders = {module_folder[t] for t in reach(name, set()) if t in module_folder}
        allowed[name] = (folders, not target["module"])

    rules = {}  # file -> (folders, fixtures, who)
    def add_rule(path, folders, fixtures, who):
        old = rules.get(path)
        if old:
            folders, fixtures, who = old[0] | folders, old[1] or fixtures, old[2]
        rules[path] = (folders, fixtures, who)

    for name, target in targets.items():
        for source in target["sources"]:
            try:
                relative = source.resolve().relative_to(root)
            except ValueError:
                continue
            add_rule(relative, *allowed[name], name)

    # Headers and other files that no target lists follow their folder.
    by_folder = {}
    for name, target in targets.items():
        for source in target["sources"]:
            try:
                parts = source.resolve().relative_to(root).parts
            except ValueError:
                continue
            if len(parts) > 1:
                key = parts[:2] if parts[0] == "bench" or parts[1] in ("tests", "fuzz") else parts[:1]
                by_folder.setdefault(key, set()).add(name)
    library_of = {folder: name for name, folder in module_folder.items()}
    for relative in code_files(root):
        parts = relative.parts
        if relative in rules:
            continue
        if parts[0] not in modules and parts[0] != "bench":
            continue
        if parts[0] == "bench" or (len(parts) > 2 and parts[1] == "tests"):
            owners = by_folder.get(parts[:2], set())
        elif len(parts) > 2 and parts[1] == "fuzz":
            owners = {library_of.get(parts[0])} - {None}
        else:
            owners = {library_of.get(parts[0])} - {None}
        for owner in owners:
            add_rule(relative, *allowed[owner], owner)

    faults = []
    for relative, (folders, fixtures, who) in sorted(rules.items()):
        own = relative.parts[0]
        for number, path in tree_includes(root, relative, modules):
            included = path.parts
            top = included[0]
            if top not in modules:
                continue
            where = f"{relative}:{number}: includes {path.as_posix()}"
            inside = own == top or (own == "bench" and len(relative.parts) > 1 and relative.parts[1] == top)
            # A module's benchmarks may drive its program through its test fixtures alone.
            fixture = len(included) > 1 and included[1] == "tests"
            if own.startswith("vorla-") and not top.startswith("vorla-"):
                faults.append(f"{where}: the framework includes nothing of the app or the cube modules")
            elif included[-1].endswith("_internal.hpp") and not inside:
                faults.append(f"{where}: {included[-1]} is internal to {top}")
            elif top != own and top not in folders and not (inside and fixture):
                faults.append(f"{where}, but {who} links nothing of {top}")
            elif len(included) > 1 and included[1] == "tests" and not fixtures:
                faults.append(f"{where}: test fixtures are for tests and benchmarks, not {who}")
    for fault in faults:
        print(fault)
    checked = len(rules)
    if faults:
        print(f"layering: {len(faults)} include(s) cross a wall in {checked} files")
        return 1
    print(f"layering: {checked} files include only what their targets link")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
