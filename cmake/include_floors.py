#!/usr/bin/env python3
"""The floors check: inside the tree, folders are floors and includes only go down.

usage: include_floors.py <source root> [folder ...]

A folder stands above every folder it includes, so the folders' include graph must have no
cycle. The check lays the folders (all of them, or those under the folders named) on floors
in the order that the fewest includes contradict, prints each floor, then every include that
goes back up, from a lower folder to a higher one. It fails when there is one.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
CODE = {".cpp", ".hpp", ".h", ".cc", ".in"}
# Above this many folders in one cycle the best order is too dear to search; a greedy one serves.
EXACT_LIMIT = 16


def read_includes(root, under):
    """Each include between two folders: (from folder, to folder) -> [(file, line, text)]."""
    edges = defaultdict(list)
    folders = set()

    def inside(folder):
        return not under or any(folder == u or folder.startswith(u + "/") for u in under)

    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if relative.parts[0] == "build" or any(p.startswith(".") for p in relative.parts):
            continue
        if path.suffix not in CODE or not path.is_file():
            continue
        own = relative.parent.as_posix()
        if not inside(own):
            continue
        folders.add(own)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = Path(match.group(1)).parent.as_posix()
            if target == own or target == "." or not inside(target) or not (root / target).is_dir():
                continue
            folders.add(target)
            edges[own, target].append((relative.as_posix(), number, match.group(1)))
    return folders, edges


def strong_components(folders, below):
    """Tarjan's components, each a list of folders."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in below[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            components.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(folders):
        if v not in index:
            visit(v)
    return components


def order_component(component, weight):
    """The component's folders bottom first, so that the includes going up weigh least."""
    if len(component) == 1:
        return component
    if len(component) > EXACT_LIMIT:
        # Greedy: next the folder whose includes of the folders still left weigh least.
        left, order = set(component), []
        while left:
            best = min(sorted(left), key=lambda v: sum(weight.get((v, w), 0) for w in left))
            order.append(best)
            left.discard(best)
        return order
    n = len(component)
    # cost[mask]: least weight of includes going up with the folders of mask on the lowest floors.
    up_into = [[weight.get((component[j], component[i]), 0) for j in range(n)] for i in range(n)]
    cost = [None] * (1 << n)
    last = [None] * (1 << n)
    cost[0] = 0
    for mask in range(1 << n):
        if cost[mask] is None:
            continue
        for i in range(n):
            if mask & (1 << i):
                continue
            added = cost[mask] + sum(up_into[i][j] for j in range(n) if mask & (1 << j))
            bigger = mask | (1 << i)
            if cost[bigger] is None or added < cost[bigger]:
                cost[bigger], last[bigger] = added, i
    order, mask = [], (1 << n) - 1
    while mask:
        order.append(component[last[mask]])
        mask &= ~(1 << last[mask])
    return order[::-1]


def main(args):
    if not args:
        print(__doc__)
        return 2
    root = Path(args[0]).resolve()
    under = [a.strip("/") for a in args[1:]]
    folders, edges = read_includes(root, under)
    below = defaultdict(set)
    for a, b in edges:
        below[a].add(b)
    # A folder pair counts once; between orders that contradict as many pairs, the one that
    # contradicts fewer include lines wins.
    weight = {pair: 1000 + len(lines) for pair, lines in edges.items()}

    position = {}
    for component in strong_components(folders, below):  # bottom components first
        for folder in order_component(component, weight):
            position[folder] = len(position)
    up = sorted((pair for pair in edges if position[pair[0]] < position[pair[1]]),
                key=lambda pair: (position[pair[0]], pair[1]))
    floor = {}
    for folder in sorted(folders, key=position.get):
        lower = [floor[b] for b in below[folder] if (folder, b) not in up and b in floor]
        floor[folder] = 1 + max(lower, default=-1)

    floors = max(floor.values(), default=-1) + 1
    for level in range(floors - 1, -1, -1):
        print(f"floor {level}: " + " ".join(sorted(f for f in folders if floor[f] == level)))
    lines = 0
    for a, b in up:
        print(f"{a} (floor {floor[a]}) includes {b} (floor {floor[b]}), going back up:")
        for file, number, text in edges[a, b]:
            print(f"  {file}:{number}: includes {text}")
            lines += 1
    where = " ".join(under) if under else "the tree"
    print(f"floors: {where} has {len(folders)} folders on {floors} floors; "
          f"{len(up)} folder include(s) go back up ({lines} include line(s))")
    return 1 if up else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
