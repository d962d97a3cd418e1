#pragma once
// One D-Bus connection to BlueZ, driven from an Asio runtime: method calls are awaited,
// and changes of objects (PropertiesChanged, InterfacesRemoved) reach listeners by path.

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "smartcube/ble_central.hpp"
#include "smartcube/bluez/bluez_error.hpp"

namespace tarvolen::bluez {

inline const std::string service_name = "org.bluez";
inline const std::string adapter_interface = "org.bluez.Adapter1";
inline const std::string device_interface = "org.bluez.Device1";
inline const std::string gatt_service_interface = "org.bluez.GattService1";
inline const std::string gatt_characteristic_interface = "org.bluez.GattCharacteristic1";
inline const std::string properties_interface = "org.freedesktop.DBus.Properties";
inline const std::string object_manager_interface = "org.freedesktop.DBus.ObjectManager";

using Properties = std::map<std::string, sdbus::Variant>;
using ManagedObjects = std::map<sdbus::ObjectPath, std::map<std::string, Properties>>;

// A change of one object: properties of `interface` changed, or the object went away.
struct ObjectChange {
    std::string interface;
    Properties changed;
    bool removed = false;
};

class Bus : public std::enable_shared_from_this<Bus> {
  public:
    // Connects and starts servicing the connection on `io`.
    static BleResult<std::shared_ptr<Bus>> open(asio::io_context& io, const std::string& address);
    ~Bus();

    using Arguments = std::function<void(sdbus::MethodCall&)>;
    asio::awaitable<BleResult<sdbus::MethodReply>> call(
        const std::string& path, const std::string& interface, const std::string& method,
        Arguments arguments = {}, std::chrono::microseconds timeout = std::chrono::seconds(30));

    asio::awaitable<BleResult<ManagedObjects>> managed_objects();
    asio::awaitable<BleResult<sdbus::Variant>> property(const std::string& path,
                                                        const std::string& interface,
                                                        const std::string& name);

    using Listener = std::function<void(const ObjectChange&)>;
    // The listener runs on the runtime's thread for each change of the object at `path`.
    std::uint64_t listen(const std::string& path, Listener listener);
    void unlisten(std::uint64_t id);

    asio::io_context& io() { return io_; }

  private:
    Bus(asio::io_context& io, std::unique_ptr<sdbus::IConnection> connection);
    void start();
    void pump();
    void dispatch(const std::string& path, const ObjectChange& change);
    // Tells every listener, once, that its object is gone: the connection is lost.
    void lose_objects();
    sdbus::IProxy& proxy(const std::string& path);

    asio::io_context& io_;
    std::unique_ptr<sdbus::IConnection> connection_;
    asio::posix::stream_descriptor descriptor_;
    asio::steady_timer timeout_;
    bool reading_ = false;
    bool writing_ = false;
    bool lost_ = false;
    std::map<std::string, std::unique_ptr<sdbus::IProxy>> proxies_;
    std::multimap<std::string, std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t next_listener_ = 1;
    sdbus::Slot properties_match_;
    sdbus::Slot removed_match_;
};

}  // namespace tarvolen::bluez
