/*
 * Gives tests a BlueZ whose objects, answers and property changes they script and whose received
 * calls they read back. The constructor needs its order: the bus first, then this class's
 * connection to it, then the mock, whose arrival is polled over that connection. Objects are built
 * from the top down, adapter, device, service, characteristic, and each add function that returns
 * a path supplies the parent for the next. The helpers share the one connection and block until
 * the mock has replied, while the code under test opens its own connection from address().
 */
#pragma once
// A private D-Bus bus with python3-dbusmock's BlueZ template on it, for tests of the BlueZ
// central on machines without Bluetooth. The fixture starts the bus daemon and the mock,
// builds adapters, devices and GATT objects through the mock's own interface, and stops
// both processes again.

#include <gtest/gtest.h>

#include <sdbus-c++/sdbus-c++.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vorla-host/tests/private_bus.hpp"

// POSIX leaves it to the program to declare environ; start_mock copies the variables from it for
// the child process.
extern char** environ;

namespace tarvolen::testing {

class BluezMock {
  public:
    using Props = std::map<std::string, sdbus::Variant>;
    using Method = sdbus::Struct<std::string, std::string, std::string, std::string>;

    // Starts the bus; with `with_bluez` also the mock, which owns org.bluez on it.
    explicit BluezMock(bool with_bluez = true) {
        // The name bus is in scope in the else branch too, which is where its error text is read.
        if (auto bus = test_support::start_private_bus("--session", bus_pid_))
            address_ = std::move(*bus);
        else
            ADD_FAILURE() << bus.error();
        // The address is given outright instead of being taken from the environment, so the tests
        // stay off the session bus of whoever runs them.
        connection_ = sdbus::createSessionBusConnectionWithAddress(address_);
        if (with_bluez) start_mock();
    }
    ~BluezMock() {
        // Each goes before what it depends on: the client connection, then the mock, then the bus
        // that carries both.
        connection_.reset();
        test_support::end_process(mock_pid_);
        test_support::end_process(bus_pid_);
    }
    // Two copies would each end the same two processes.
    BluezMock(const BluezMock&) = delete;
    BluezMock& operator=(const BluezMock&) = delete;

    const std::string& address() const { return address_; }

    // Ends the mock and the bus daemon, as when the system bus goes away.
    void stop_bus() {
        // After this the helpers that go through proxy() must not be called, since connection_ is
        // null; address() still answers.
        connection_.reset();
        test_support::end_process(mock_pid_);
        test_support::end_process(bus_pid_);
    }

    // The proxy borrows connection_ and must be gone before that is reset. The helpers use it as a
    // temporary, which ends with its statement.
    std::unique_ptr<sdbus::IProxy> proxy(const std::string& path) {
        return sdbus::createProxy(*connection_, "org.bluez", path);
    }

    void add_adapter(const std::string& name) {
        // Without storeResultsTo, sdbus-c++ sends the call when the temporary invoker is destroyed
        // at the end of the statement. It still waits for the reply, and an error reply is thrown
        // as sdbus::Error.
        proxy("/")
            ->callMethod("AddAdapter")
            .onInterface("org.bluez.Mock")
            .withArguments(name, std::string("tarvolen-test"));
    }

    // A Method is four strings in dbusmock's order: name, input signature, output signature and
    // the Python code to run. Empty code accepts the call and does nothing but record it.
    void add_object(const std::string& path, const std::string& interface, const Props& props,
                    const std::vector<Method>& methods = {}) {
        proxy("/")
            ->callMethod("AddObject")
            .onInterface("org.freedesktop.DBus.Mock")
            .withArguments(path, interface, props, methods);
    }

    // A device whose Connect and Disconnect update Connected and ServicesResolved as
    // BlueZ does. Returns its path.
    std::string add_device(const std::string& adapter, const std::string& address,
                           const std::string& name, std::int16_t rssi) {
        // D-Bus path elements allow letters, digits and underscores, so the colons have to go:
        // adapter hci0 and address 11:22:33:44:55:66 give /org/bluez/hci0/dev_11_22_33_44_55_66.
        std::string path = "/org/bluez/" + adapter + "/dev_" + address;
        for (char& c : path)
            if (c == ':') c = '_';
        // The start of a Python call that the mock runs inside the device object. Connect makes
        // two such calls, so Connected is announced before ServicesResolved; Disconnect clears
        // both in one.
        const std::string set = "self.UpdateProperties('org.bluez.Device1', ";
        // The C++ type inside each Variant sets the D-Bus type, so the signal strength must stay a
        // 16-bit integer and Adapter an ObjectPath, not a plain string.
        add_object(path, "org.bluez.Device1",
                   {{"Address", sdbus::Variant(address)},
                    {"Name", sdbus::Variant(name)},
                    {"Alias", sdbus::Variant(name)},
                    {"RSSI", sdbus::Variant(rssi)},
                    {"Connected", sdbus::Variant(false)},
                    {"ServicesResolved", sdbus::Variant(false)},
                    {"Adapter", sdbus::Variant(sdbus::ObjectPath("/org/bluez/" + adapter))}},
                   {Method{"Connect", "", "",
                           set + "{'Connected': dbus.Boolean(True)})\n" + set +
                               "{'ServicesResolved': dbus.Boolean(True)})"},
                    Method{"Disconnect", "", "",
                           set + "{'Connected': dbus.Boolean(False), 'ServicesResolved': "
                                 "dbus.Boolean(False)})"}});
        return path;
    }

    std::string add_service(const std::string& device, const std::string& name,
                            const std::string& uuid) {
        // The path is nested below the device's, and the Device property names the same parent
        // again; the two have to agree.
        const std::string path = device + "/" + name;
        add_object(path, "org.bluez.GattService1",
                   {{"UUID", sdbus::Variant(uuid)},
                    {"Primary", sdbus::Variant(true)},
                    {"Device", sdbus::Variant(sdbus::ObjectPath(device))}});
        return path;
    }

    std::string add_characteristic(const std::string& service, const std::string& name,
                                   const std::string& uuid, const std::vector<std::string>& flags) {
        const std::string path = service + "/" + name;
        // The signature "aya{sv}" means a byte array and then an options dictionary, the order in
        // which calls() hands them back. StartNotify has no code, so no value change follows from
        // it alone.
        add_object(path, "org.bluez.GattCharacteristic1",
                   {{"UUID", sdbus::Variant(uuid)},
                    {"Service", sdbus::Variant(sdbus::ObjectPath(service))},
                    {"Flags", sdbus::Variant(flags)},
                    {"Value", sdbus::Variant(std::vector<std::uint8_t>{})}},
                   {Method{"WriteValue", "aya{sv}", "", ""}, Method{"StartNotify", "", "", ""},
                    Method{"StopNotify", "", "", ""}});
        return path;
    }

    // From now on the object's `method` answers with the D-Bus error `name` and `message`.
    void refuse(const std::string& path, const std::string& interface, const std::string& method,
                const std::string& name, const std::string& message) {
        // Both texts are pasted into single-quoted Python strings, so neither may contain a quote
        // or a backslash. The object at the path must exist already, as it is the one that takes
        // the call.
        proxy(path)
            ->callMethod("AddMethod")
            .onInterface("org.freedesktop.DBus.Mock")
            .withArguments(interface, method, std::string(), std::string(),
                           "raise dbus.exceptions.DBusException('" + message + "', name='" + name + "')");
    }

    // Sets the object's properties and emits PropertiesChanged for them.
    void update(const std::string& path, const std::string& interface, const Props& props) {
        proxy(path)
            ->callMethod("UpdateProperties")
            .onInterface("org.freedesktop.DBus.Mock")
            .withArguments(interface, props);
    }

    // The arguments of every call of `method` on the object so far.
    std::vector<std::vector<sdbus::Variant>> calls(const std::string& path,
                                                   const std::string& method) {
        // Each log entry is a timestamp and the argument list; the time is dropped and the order
        // kept. A method that was not called gives an empty list.
        std::vector<sdbus::Struct<std::uint64_t, std::vector<sdbus::Variant>>> raw;
        proxy(path)
            ->callMethod("GetMethodCalls")
            .onInterface("org.freedesktop.DBus.Mock")
            .withArguments(method)
            .storeResultsTo(raw);
        std::vector<std::vector<sdbus::Variant>> out;
        for (auto& call : raw)
            out.push_back(call.get<1>());
        return out;
    }

    bool device_connected(const std::string& path) {
        sdbus::Variant value;
        proxy(path)
            ->callMethod("Get")
            .onInterface("org.freedesktop.DBus.Properties")
            .withArguments(std::string("org.bluez.Device1"), std::string("Connected"))
            .storeResultsTo(value);
        // This is the mock's view of the connection, independent of what the link reports about
        // itself.
        return value.get<bool>();
    }

  private:
    // gtest's ASSERT macros return from the function they stand in, so they need one that returns
    // void, which a constructor is not.
    void start_mock() {
        // The inherited bus address is left out before the private one is appended, so the child
        // sees exactly one value for it.
        std::vector<std::string> env_text;
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("DBUS_SESSION_BUS_ADDRESS="))
                env_text.emplace_back(*e);
        env_text.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
        // The pointers refer into the strings of env_text, so that vector must be complete first:
        // growing it later could move the strings. The null pointer marks the end of the list.
        std::vector<char*> envp;
        for (auto& e : env_text)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only standard output is discarded; Python's errors still reach the test's output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Debian's interpreter, where python3-dbusmock is installed.
        const char* argv[] = {"/usr/bin/python3", "-m",     "dbusmock", "--session",
                              "--template",       "bluez5", nullptr};
        // posix_spawn returns the error number itself. The file actions are destroyed before the
        // check, because a failed ASSERT would return past it.
        const int spawned = posix_spawn(&mock_pid_, "/usr/bin/python3", &actions, nullptr,
                                        const_cast<char**>(argv), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << "python3-dbusmock cannot be started";

        // The question goes to the bus daemon, which can answer before the mock is there. Owning
        // org.bluez is the sign that the mock can be called.
        auto bus =
            sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            bool owned = false;
            bus->callMethod("NameHasOwner")
                .onInterface("org.freedesktop.DBus")
                .withArguments(std::string("org.bluez"))
                .storeResultsTo(owned);
            if (owned) return;
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the BlueZ mock did not start";
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended,
            // so a mock that dies at the start fails here and not after 30 seconds.
            ASSERT_EQ(::waitpid(mock_pid_, &status, WNOHANG), 0) << "the BlueZ mock ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string address_;
    pid_t bus_pid_ = 0;
    // Stays 0 when the fixture is made without BlueZ, and end_process is given that 0.
    pid_t mock_pid_ = 0;
    std::unique_ptr<sdbus::IConnection> connection_;
};

}  // namespace tarvolen::testing
