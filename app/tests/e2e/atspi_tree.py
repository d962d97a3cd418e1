# What a screen reader finds of the running program, for the end-to-end tests: with
# "enable", accessibility is switched on for the test's bus (before the program starts);
# with "dump", the program's tree is printed, one node a line: its depth, role, name,
# whether it has the focus ("focused" or "-"), and its extents on the screen and in its
# window (x, y, width and height; "-" without a component), separated by tabs. Exits 1 when
# the program never joined the desktop.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "vorla-host", "tests"))
from atspi_reader import enable_accessibility, wait_for_app  # noqa: E402

pyatspi = enable_accessibility()
if sys.argv[1:] == ["enable"]:
    sys.exit(0)

app = wait_for_app(pyatspi)
if app is None:
    sys.exit("the program never joined the desktop")


def extents(node, coords):
    try:
        box = node.queryComponent().getExtents(coords)
    except NotImplementedError:
        return "-"
    return f"{box.x} {box.y} {box.width} {box.height}"


def walk(node, depth):
    name = (node.name or "").replace("\t", " ").replace("\n", " ")
    focused = "focused" if node.getState().contains(pyatspi.STATE_FOCUSED) else "-"
    screen = extents(node, pyatspi.DESKTOP_COORDS) if depth > 0 else "-"
    window = extents(node, pyatspi.WINDOW_COORDS) if depth > 0 else "-"
    print(f"{depth}\t{node.getRoleName()}\t{name}\t{focused}\t{screen}\t{window}")
    for child in node:
        if child is not None:
            walk(child, depth + 1)


walk(app, 0)
