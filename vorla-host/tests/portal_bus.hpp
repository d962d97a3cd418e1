#pragma once
// A private session bus on which the desktop portal's Settings are a python3-dbusmock
// object holding the given values. The bus starts the mock itself at the first call to the
// portal (D-Bus activation), so nothing polls for it; a bus made without values has no
// portal at all.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "vorla-host/tests/private_bus.hpp"
#include "vorla-app/tests/temp_dir.hpp"

namespace vorla::testing {

class PortalBus {
  public:
    // `values` is a Python dict literal of "namespace key" to (type, value), type one of
    // "b", "u", "ddd" or "s", or "late-b": a boolean answered after two seconds, during which
    // the portal answers nothing else.
    explicit PortalBus(std::optional<std::string> values) {
        const auto services = temp_.path() / "services";
        std::filesystem::create_directory(services);
        if (values) write_portal(services, *values);
        std::ofstream(temp_.path() / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
               "<servicedir>" << services.string() << "</servicedir>\n"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
               "</busconfig>\n";
        if (auto bus = test_support::start_private_bus("--config-file=" + (temp_.path() / "bus.conf").string(), pid_))
            address_ = std::move(*bus);
        else
            ADD_FAILURE() << bus.error();
    }
    ~PortalBus() { test_support::end_process(pid_); }  // the mock leaves with its bus
    PortalBus(const PortalBus&) = delete;
    PortalBus& operator=(const PortalBus&) = delete;

    const std::string& address() const { return address_; }

  private:
    void write_portal(const std::filesystem::path& services, const std::string& values) {
        const auto mock = temp_.path() / "portal.py";
        std::ofstream(mock) << "import dbus\n"
                               "BUS_NAME = 'org.freedesktop.portal.Desktop'\n"
                               "MAIN_OBJ = '/org/freedesktop/portal/desktop'\n"
                               "MAIN_IFACE = 'org.freedesktop.portal.Settings'\n"
                               "SYSTEM_BUS = False\n"
                               "def load(mock, parameters):\n"
                               "    mock.portal_values = " << values << "\n"
                               "    mock.AddMethod(MAIN_IFACE, 'Read', 'ss', 'v', '''\n"
                               "key = args[0] + ' ' + args[1]\n"
                               "if key not in self.portal_values:\n"
                               "    raise dbus.exceptions.DBusException('Requested setting not found',\n"
                               "        name='org.freedesktop.portal.Error.NotFound')\n"
                               "kind, value = self.portal_values[key]\n"
                               "if kind == 'late-b':\n"
                               "    import time\n"
                               "    time.sleep(2)\n"
                               "    ret = dbus.Boolean(value, variant_level=1)\n"
                               "elif kind == 'b': ret = dbus.Boolean(value, variant_level=1)\n"
                               "elif kind == 'u': ret = dbus.UInt32(value, variant_level=1)\n"
                               "elif kind == 'ddd': ret = dbus.Struct(value, signature='ddd', variant_level=1)\n"
                               "else: ret = dbus.String(value, variant_level=1)\n"
                               "''')\n";
        // Debian's interpreter, where python3-dbusmock is installed.
        std::ofstream(services / "org.freedesktop.portal.Desktop.service")
            << "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\n"
               "Exec=/usr/bin/python3 -m dbusmock --session --logfile /dev/null --template " << mock.string() << "\n";
    }

    TempDir temp_;
    std::string address_;
    pid_t pid_ = 0;
};

}  // namespace vorla::testing
