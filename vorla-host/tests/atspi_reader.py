# The screen reader's side of the AT-SPI end-to-end tests, shared by their scripts: switch
# accessibility on for the bus that atspi_end_to_end.sh launched, then wait for a program's
# vorla application to join the desktop.
import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def enable_accessibility():
    """Waits for the accessibility bus's launcher to own its name (so that nothing starts a
    second one), switches accessibility on and answers the pyatspi module, which reaches the
    bus as it is imported."""
    DBusGMainLoop(set_as_default=True)
    session = dbus.SessionBus()
    owned = GLib.MainLoop()
    watch = session.watch_name_owner("org.a11y.Bus", lambda owner: owner and owned.quit())
    GLib.timeout_add_seconds(60, owned.quit)  # a guard for a launcher that never comes
    owned.run()
    watch.cancel()
    status = dbus.Interface(session.get_object("org.a11y.Bus", "/org/a11y/bus"),
                            "org.freedesktop.DBus.Properties")
    status.Set("org.a11y.Status", "IsEnabled", True)
    import pyatspi
    return pyatspi


def find_app(pyatspi):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_toolkit_name() == "vorla":
            return app
    return None


def wait_for_app(pyatspi, process=None):
    """The vorla application once it joined, or None when `process` (if given) ended first or
    a minute passed."""
    found = {}

    def look(*_):
        app = find_app(pyatspi)
        if app is not None:
            found["app"] = app
            pyatspi.Registry.stop()
        return False

    def give_up():
        # A guard for a window that never appears; it ends the wait, it does not pace it.
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(look, "object:children-changed")
    if process is not None:
        GLib.child_watch_add(process.pid, lambda *_: pyatspi.Registry.stop())
    GLib.idle_add(look)
    GLib.timeout_add_seconds(60, give_up)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(look, "object:children-changed")
    return found.get("app")
