# The screen reader's side of the AT-SPI end-to-end test: starts the window given on the
# command line, waits for its application to join the desktop, walks it (names and roles),
# checks the toolkit, presses "Save" and waits for the window to end. Exits 0 when all held.
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_reader import enable_accessibility, wait_for_app  # noqa: E402

pyatspi = enable_accessibility()
window = subprocess.Popen(["xvfb-run", "-a", sys.argv[1]], stdout=subprocess.PIPE, text=True)
app = wait_for_app(pyatspi, window)
if app is None:
    window.kill()
    sys.exit("the vorla application never joined the desktop")
print("application", app.name, app.get_toolkit_name(), app.get_toolkit_version())
if app.get_toolkit_version() != "0.4.1":
    sys.exit("wrong toolkit version " + app.get_toolkit_version())

button = None


def walk(node, depth):
    global button
    print("  " * depth + node.getRoleName() + ": " + node.name)
    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Save":
        button = node
    for child in node:
        if child is not None:
            walk(child, depth + 1)


walk(app, 0)
frames = [child for child in app if child is not None]
if len(frames) != 1 or frames[0].getRole() != pyatspi.ROLE_FRAME:
    sys.exit("the application's one child is not a frame")
if button is None:
    sys.exit("no push button named Save")
action = button.queryAction()
if action.getName(0) != "click" or not action.doAction(0):
    sys.exit("the button's click was refused")
out, _ = window.communicate(timeout=60)
if "pressed" not in out:
    sys.exit("the window never saw the click")
print("pressed")
