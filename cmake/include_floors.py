#!/usr/bin/env python3
"""The floors check: modules and the folders inside them include only what they stand above.

usage: include_floors.py <source root> [floors file, by default <root>/cmake/floors.txt]

The floors file names, for each module and each folder, what it may include; what a lower one
may include it may include too. The check reads every include of the tree's own files, in
quotes or angle brackets and in configured sources (`*.in`), and refuses one that the file does
not allow: a module or folder including one it does not stand above, a file of a module
including one that a `never` line keeps from it, and anything but a module's tests, fuzzers and
benchmarks including those. It also refuses a floors file that leaves a folder out, names one
that is gone, goes round in a circle or contradicts its own `never` lines. It prints each
module's floors, top first, then each fault.
"""
import sys
from collections import defaultdict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from source_includes import code_files, tree_includes  # noqa: E402

TEST_FOLDERS = ("tests", "fuzz")


class Floors:
    """The floors file: module and folder orders and the never lines."""

    def __init__(self, path):
        self.modules = {}   # module -> modules directly below it
        self.folders = {}   # folder -> folders directly below it
        self.never = []     # (line, left modules, right modules)
        self.faults = []
        for number, raw in enumerate(Path(path).read_text().splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{Path(path).name}:{number}"
            words = line.split()
            if words[0] == "never":
                left, colon, right = line[len("never"):].partition(":")
                if not colon or not left.split() or not right.split():
                    self.faults.append(f"{where}: a never line is 'never modules : modules'")
                    continue
                self.never.append((where, set(left.split()), set(right.split())))
                continue
            order = self.modules if words[0] == "module" else self.folders
            if words[0] == "module":
                words = words[1:]
            if len(words) < 2 or words[1] != ">":
                self.faults.append(f"{where}: a floor line is 'name > lower names'")
                continue
            if words[0] in order:
                self.faults.append(f"{where}: {words[0]} has a line already")
                continue
            order[words[0]] = words[2:]
            if order is self.folders:
                for lower in words[2:]:
                    if Path(lower).parts[0] != Path(words[0]).parts[0]:
                        self.faults.append(f"{where}: {lower} is not a folder of {words[0]}'s module")
        for module in self.modules:
            self.folders.setdefault(module, [])
        self.module_reach = self._reach(self.modules)
        self.folder_reach = self._reach(self.folders)

    def _reach(self, order):
        """Everything each name stands above; a circle is a fault of the file."""
        reach, state = {}, {}

        def visit(name, path):
            if state.get(name) == "open":
                self.faults.append("the floors go round: " + " > ".join(path[path.index(name):] + [name]))
                return set()
            if name in reach:
                return reach[name]
            state[name] = "open"
            below = set()
            for lower in order.get(name, []):
                if lower not in order:
                    self.faults.append(f"{name} stands above {lower}, which has no line of its own")
                    continue
                below |= {lower} | visit(lower, path + [name])
            state[name] = "done"
            reach[name] = below
            return below

        for name in order:
            visit(name, [])
        return reach

    def levels(self, names):
        """Each name's floor: one above the highest of those it stands above."""
        level = {}

        def floor(name):
            if name not in level:
                level[name] = 0
                level[name] = 1 + max((floor(lower) for lower in self.folders.get(name, [])), default=-1)
            return level[name]

        return {name: floor(name) for name in names}


def module_of(folder):
    """(module, whether the folder is the module's tests, fuzzers or benchmarks)."""
    parts = Path(folder).parts
    if parts[0] == "bench":
        return (parts[1] if len(parts) > 1 else "bench"), True
    return parts[0], len(parts) > 1 and parts[1] in TEST_FOLDERS


def check(root, floors):
    faults = list(floors.faults)
    tops = set(floors.modules) | {"bench"}
    folders, lines = set(), 0
    for relative in code_files(root):
        own = relative.parent.as_posix()
        if relative.parts[0] not in tops or own == ".":
            continue
        module, own_test = module_of(own)
        folders.add(own)
        for number, included in tree_includes(root, relative, tops):
            target = included.parent.as_posix()
            if target in (own, ".") or included.parts[0] not in tops or not (root / target).is_dir():
                continue
            lines += 1
            other, target_test = module_of(target)
            where = f"{relative}:{number}: includes {included}"
            kept = [w for w, left, right in floors.never if module in left and other in right]
            if kept:
                faults.append(f"{where}, but {module} never includes {other} ({kept[0]})")
            elif target_test and not own_test:
                faults.append(f"{where}: only tests, fuzzers and benchmarks include those")
            elif own_test:
                continue  # the build's links hold them (the layering check)
            elif other != module:
                if other not in floors.module_reach.get(module, set()):
                    faults.append(f"{where}, but the module {module} does not stand above {other}")
            elif target not in floors.folder_reach.get(own, set()):
                faults.append(f"{where}, but {own} does not stand above {target}")

    # The file itself: every folder on a floor, no floor for a folder that is gone, and no
    # module order that a never line forbids.
    plain = {f for f in folders if not module_of(f)[1]}
    for folder in sorted(plain - set(floors.folders)):
        faults.append(f"{folder} is on no floor: give it a line in the floors file")
    for folder in sorted(set(floors.folders) - plain - set(floors.modules)):
        faults.append(f"{folder} has a floor but no code")
    for where, left, right in floors.never:
        for module in sorted(left):
            for other in sorted(right & floors.module_reach.get(module, set())):
                faults.append(f"the module order lets {module} include {other}, which {where} forbids")

    by_module = defaultdict(list)
    for folder in plain:
        by_module[module_of(folder)[0]].append(folder)
    for module in sorted(by_module):
        level = floors.levels(by_module[module])
        for floor in range(max(level.values()), -1, -1):
            print(f"{module} floor {floor}: " + " ".join(sorted(f for f in level if level[f] == floor)))
    for fault in faults:
        print(fault)
    print(f"floors: {len(folders)} folders read, {lines} include(s) between folders; {len(faults)} fault(s)")
    return 1 if faults else 0


def main(args):
    if not args:
        print(__doc__)
        return 2
    root = Path(args[0]).resolve()
    floors = Floors(args[1] if len(args) > 1 else root / "cmake" / "floors.txt")
    return check(root, floors)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
