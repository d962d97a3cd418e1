#pragma once
// A private session bus on which the desktop portal's Settings are a python3-dbusmock
// object holding the given values. The bus starts the mock itself at the first call to the
// portal (D-Bus activation), so nothing polls for it; a bus made without values has no
// portal at all.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "vorla-app/tests/temp_dir.hpp"

extern char** environ;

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
        start_bus();
    }
    ~PortalBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);  // the mock leaves with its bus
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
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

    void start_bus() {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string config = "--config-file=" + (temp_.path() / "bus.conf").string();
        const char* argv[] = {"dbus-daemon", config.c_str(), "--nofork", "--print-address=1", nullptr};
        const int spawned =
            posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ASSERT_EQ(spawned, 0) << "dbus-daemon cannot be started (is dbus installed?)";
        FILE* reader = ::fdopen(out[0], "r");
        char line[512] = {};
        ASSERT_NE(std::fgets(line, sizeof line, reader), nullptr);
        std::fclose(reader);
        address_ = line;
        while (!address_.empty() && address_.back() == '\n')
            address_.pop_back();
    }

    TempDir temp_;
    std::string address_;
    pid_t pid_ = 0;
};

}  // namespace vorla::testing
