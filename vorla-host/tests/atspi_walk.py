# The screen reader's side of the AT-SPI end-to-end test: starts the window given on the
# command line, waits for its application to join the desktop, walks it (names and roles),
# checks the toolkit, presses "Save" and waits for the window to end. Exits 0 when all held.
import subprocess
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

# The accessibility bus's launcher was started beside us: wait for it to own its name (so
# that nothing starts a second one), then switch accessibility on.
DBusGMainLoop(set_as_default=True)
session = dbus.SessionBus()
owned = GLib.MainLoop()
watch = session.watch_name_owner("org.a11y.Bus", lambda owner: owner and owned.quit())
GLib.timeout_add_seconds(60, owned.quit)  # a guard for a launcher that never comes
owned.run()
watch.cancel()
status = dbus.Interface(session.get_object("org.a11y.Bus", "/org/a11y/bus"), "org.freedesktop.DBus.Properties")
status.Set("org.a11y.Status", "IsEnabled", True)

import pyatspi  # noqa: E402 (it reaches the accessibility bus at once)

window = subprocess.Popen(["xvfb-run", "-a", sys.argv[1]], stdout=subprocess.PIPE, text=True)
found = {}


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_toolkit_name() == "vorla":
            return app
    return None


def look(*_):
    app = find_app()
    if app is not None:
        found["app"] = app
        pyatspi.Registry.stop()
    return False


def give_up():
    # A guard for a window that never appears; it ends the test, it does not pace it.
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(look, "object:children-changed")
# A window that ends before it joined ends the wait too.
GLib.child_watch_add(window.pid, lambda *_: pyatspi.Registry.stop())
GLib.idle_add(look)
GLib.timeout_add_seconds(60, give_up)
pyatspi.Registry.start()

app = found.get("app")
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
