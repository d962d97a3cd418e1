/*
 * Implements the Bluetooth central, adapters and peripherals on top of BlueZ's D-Bus objects. One
 * bus is shared by all of them, and each adapter or peripheral is that bus plus an object path.
 * Lists come from a snapshot of the managed objects, while disconnects and notification values
 * arrive as property changes through bus listeners. On a peripheral the order matters: connect,
 * discover_services(), then services(), which records the paths that subscribe() and write() look
 * up, and notifications() before subscribe() so that early values have a stream to go to.
 */
#include "smartcube/bluez/bluez_central.hpp"

#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <optional>

#include "smartcube/bluez/bluez_bus.hpp"

namespace tarvolen {

namespace {

using namespace bluez;

// A missing property and one of an unexpected type both give nullopt, so callers treat odd data
// like absent data.
template <class T>
std::optional<T> value_of(const Properties& properties, const std::string& name) {
    const auto found = properties.find(name);
    if (found == properties.end()) return std::nullopt;
    try {
        return found->second.get<T>();
    } catch (const sdbus::Error&) {
        return std::nullopt;
    }
}

// Combines BlueZ's flag names into one byte: "read" and "notify" give 0x02 | 0x10 = 0x12. Names
// not in the table add nothing.
std::uint8_t property_bits(const std::vector<std::string>& flags) {
    static const std::map<std::string, std::uint8_t> bits = {
        {"broadcast", gatt_property::broadcast},
        {"read", gatt_property::read},
        {"write-without-response", gatt_property::write_without_response},
        {"write", gatt_property::write},
        {"notify", gatt_property::notify},
        {"indicate", gatt_property::indicate},
        {"authenticated-signed-writes", gatt_property::authenticated_signed_writes},
        {"extended-properties", gatt_property::extended_properties},
    };
    std::uint8_t out = 0;
    for (const std::string& flag : flags)
        if (const auto found = bits.find(flag); found != bits.end()) out |= found->second;
    return out;
}

// Keeps only success or the error, for methods whose reply carries no data of interest.
BleResult<void> done(const BleResult<sdbus::MethodReply>& reply) {
    if (!reply) return std::unexpected(reply.error());
    return {};
}

// One device object of BlueZ. Its bus listener runs between the steps of its coroutines, so state
// such as changes_ and stream_ can change across any co_await.
class BluezPeripheral final : public BlePeripheral {
  public:
    BluezPeripheral(std::shared_ptr<Bus> bus, std::string path)
        : bus_(std::move(bus)), path_(std::move(path)), wake_(bus_->io()) {
        // The listener captures a bare this, which holds only because the destructor unlistens;
        // the object must not be copied or moved.
        device_listener_ = bus_->listen(path_, [this](const ObjectChange& change) {
            if (change.removed) {
                end_stream();
            } else if (change.interface == device_interface) {
                const auto connected = value_of<bool>(change.changed, "Connected");
                // The signal carries only what changed, so an absent "Connected" says nothing
                // about the link; only an explicit false ends the stream.
                if (connected && !*connected) end_stream();
            }
            // Counted before the wake-up, so discover_services() can also notice a change that
            // came while it was not yet waiting.
            ++changes_;
            wake_.cancel();  // a set-up step waiting on the device looks again
        });
    }
    // The bus can outlive this object, since others share it, so every listener pointing here has
    // to be taken off.
    ~BluezPeripheral() override {
        bus_->unlisten(device_listener_);
        for (const std::uint64_t id : value_listeners_)
            bus_->unlisten(id);
    }

    // Reads all device properties in one call. A device that no longer exists is reported as
    // nothing known and not as an error, so a scan can pass over it.
    asio::awaitable<BleResult<std::optional<PeripheralProperties>>> properties() override {
        auto reply = co_await bus_->call(path_, properties_interface, "GetAll",
                                         [](sdbus::MethodCall& m) { m << device_interface; });
        if (!reply) {
            if (reply.error().code == "org.freedesktop.DBus.Error.UnknownObject")
                co_return std::nullopt;  // gone since it was listed
            co_return std::unexpected(std::move(reply.error()));
        }
        Properties all;
        try {
            *reply >> all;
        } catch (const sdbus::Error& error) {
            co_return std::unexpected(to_ble_error(error, reading_answer));
        }
        PeripheralProperties p;
        p.address = value_of<std::string>(all, "Address").value_or("");
        p.name = value_of<std::string>(all, "Name");
        // BlueZ's alias stands in when the device has sent no name.
        if (!p.name) p.name = value_of<std::string>(all, "Alias");
        p.rssi = value_of<std::int16_t>(all, "RSSI");
        if (auto data =
                value_of<std::map<std::uint16_t, sdbus::Variant>>(all, "ManufacturerData")) {
            // Each entry is converted on its own, so one of another type is left out and the rest
            // are kept.
            for (const auto& [company, bytes] : *data) {
                try {
                    p.manufacturer_data[company] = bytes.get<std::vector<std::uint8_t>>();
                } catch (const sdbus::Error&) {
                }
            }
        }
        co_return p;
    }

    asio::awaitable<BleResult<bool>> is_connected() override {
        co_return co_await flag("Connected");
    }

    asio::awaitable<BleResult<void>> connect() override {
        co_return done(co_await bus_->call(path_, device_interface, "Connect"));
    }

    asio::awaitable<BleResult<void>> disconnect() override {
        co_return done(co_await bus_->call(path_, device_interface, "Disconnect"));
    }

    // BlueZ resolves the services by itself once connected; wait until it says so.
    asio::awaitable<BleResult<void>> discover_services() override {
        for (;;) {
            // The count is taken before the questions. If it is 7 here and a signal makes it 8
            // while the replies are under way, the answers may be stale and the loop asks again
            // instead of sleeping through the news.
            const std::uint64_t seen = changes_;
            auto resolved = co_await flag("ServicesResolved");
            if (!resolved) co_return std::unexpected(std::move(resolved.error()));
            if (*resolved) co_return BleResult<void>{};
            // Without this check a device that dropped the link would leave the loop waiting for
            // services that are not coming.
            auto connected = co_await flag("Connected");
            if (!connected) co_return std::unexpected(std::move(connected.error()));
            if (!*connected)
                co_return std::unexpected(
                    BleError{"the device disconnected before its services were resolved"});
            if (changes_ != seen) continue;  // something changed while asking
            // No time limit of its own: the wait ends when the device listener cancels it, which
            // also happens on removal and on loss of the bus. The error code is ignored because
            // cancelling is the normal way to wake.
            wake_.expires_at(asio::steady_timer::time_point::max());
            std::error_code woken;
            co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, woken));
        }
    }

    // Builds the services in two passes over one snapshot, as characteristics refer to their
    // service by path. Each call also replaces the paths that path_of() searches.
    asio::awaitable<BleResult<std::vector<BleService>>> services() override {
        auto objects = co_await bus_->managed_objects();
        if (!objects) co_return std::unexpected(std::move(objects.error()));
        std::map<std::string, BleService> by_path;
        // The slash keeps devices apart whose paths begin alike: ".../dev_1" alone would also
        // match ".../dev_10/service".
        const std::string prefix = path_ + "/";
        for (const auto& [path, interfaces] : *objects) {
            if (!path.starts_with(prefix)) continue;
            const auto service = interfaces.find(gatt_service_interface);
            if (service == interfaces.end()) continue;
            const auto uuid =
                Uuid::parse(value_of<std::string>(service->second, "UUID").value_or(""));
            if (uuid) by_path[path] = BleService{*uuid, {}};
        }
        // Cleared only once the snapshot has arrived, so a failed call leaves the earlier paths
        // usable.
        characteristic_paths_.clear();
        for (const auto& [path, interfaces] : *objects) {
            const auto found = interfaces.find(gatt_characteristic_interface);
            if (found == interfaces.end()) continue;
            const Properties& c = found->second;
            const auto service_path = value_of<sdbus::ObjectPath>(c, "Service");
            const auto uuid = Uuid::parse(value_of<std::string>(c, "UUID").value_or(""));
            if (!service_path || !uuid) continue;
            const auto service = by_path.find(*service_path);
            // Characteristics of other devices drop out here, because by_path holds only services
            // below this device's path.
            if (service == by_path.end()) continue;
            const BleCharacteristic characteristic{
                *uuid, service->second.uuid,
                property_bits(value_of<std::vector<std::string>>(c, "Flags")
                                  .value_or(std::vector<std::string>{}))};
            service->second.characteristics.push_back(characteristic);
            characteristic_paths_.emplace_back(characteristic, path);
        }
        std::vector<BleService> services;
        for (auto& [path, service] : by_path)
            services.push_back(std::move(service));
        // The map yields path order, and the stable sort keeps it among services with equal UUIDs.
        std::stable_sort(services.begin(), services.end(),
                         [](const BleService& a, const BleService& b) { return a.uuid < b.uuid; });
        co_return services;
    }

    // Makes a new channel and keeps its sending end. A second call replaces the sender, so values
    // then go to the newest receiver only.
    asio::awaitable<BleResult<NotificationStream>> notifications() override {
        auto [sender, receiver] = unbounded_channel<BleNotification>();
        stream_.emplace(std::move(sender));
        co_return std::move(receiver);
    }

    // Listens to the characteristic's object first and asks BlueZ to notify afterwards, so a value
    // sent right after StartNotify is not missed.
    asio::awaitable<BleResult<void>> subscribe(BleCharacteristic characteristic) override {
        const std::string* path = path_of(characteristic);
        if (!path) co_return std::unexpected(BleError{"the characteristic is not discovered"});
        const Uuid uuid = characteristic.uuid;
        value_listeners_.push_back(bus_->listen(*path, [this, uuid](const ObjectChange& change) {
            if (change.removed) {
                end_stream();
                return;
            }
            // Values that come before notifications() was called, or after the stream ended, are
            // dropped.
            if (change.interface != gatt_characteristic_interface || !stream_) return;
            // BlueZ delivers a notification as a change of "Value"; changes of other properties
            // have no such entry and send nothing.
            if (auto value = value_of<std::vector<std::uint8_t>>(change.changed, "Value"))
                stream_->send(BleNotification{uuid, std::move(*value)});
        }));
        co_return done(co_await bus_->call(*path, gatt_characteristic_interface, "StartNotify"));
    }

    asio::awaitable<BleResult<void>> write(BleCharacteristic characteristic,
                                           std::vector<std::uint8_t> bytes,
                                           WriteType type) override {
        const std::string* path = path_of(characteristic);
        if (!path) co_return std::unexpected(BleError{"the characteristic is not discovered"});
        // BlueZ's names for the two kinds of write: "request" is answered by the device, "command"
        // is not.
        const std::string kind = type == WriteType::WithResponse ? "request" : "command";
        co_return done(co_await bus_->call(
            *path, gatt_characteristic_interface, "WriteValue", [&](sdbus::MethodCall& m) {
                m << bytes << Properties{{"type", sdbus::Variant(kind)}};
            }));
    }

  private:
    // Reads one boolean of the device; an answer of another type becomes an error, unlike in
    // value_of().
    asio::awaitable<BleResult<bool>> flag(const std::string& name) {
        auto value = co_await bus_->property(path_, device_interface, name);
        if (!value) co_return std::unexpected(std::move(value.error()));
        try {
            co_return value->get<bool>();
        } catch (const sdbus::Error& error) {
            co_return std::unexpected(to_ble_error(error, reading_answer));
        }
    }

    // Matches by characteristic and service UUID and ignores the property bits; with duplicates
    // the first one recorded wins. The pointer is valid until services() runs again.
    const std::string* path_of(const BleCharacteristic& characteristic) const {
        for (const auto& [c, path] : characteristic_paths_)
            if (c.uuid == characteristic.uuid && c.service == characteristic.service) return &path;
        return nullptr;
    }

    // Dropping the sender ends the stream for its reader. Repeating it is harmless, as when a
    // disconnect is followed by the removal of the object.
    void end_stream() { stream_.reset(); }

    std::shared_ptr<Bus> bus_;
    std::string path_;
    asio::steady_timer wake_;
    std::uint64_t device_listener_ = 0;
    std::uint64_t changes_ = 0;  // changes of the device seen so far
    std::vector<std::uint64_t> value_listeners_;
    // Filled by services(); until then subscribe() and write() find no characteristic.
    std::vector<std::pair<BleCharacteristic, std::string>> characteristic_paths_;
    std::optional<ChannelSender<BleNotification>> stream_;
};

// One adapter object of BlueZ. It keeps no scan state; BlueZ does.
class BluezAdapter final : public BleAdapter {
  public:
    BluezAdapter(std::shared_ptr<Bus> bus, std::string path)
        : bus_(std::move(bus)), path_(std::move(path)) {}

    // The filter is set before discovery starts, and if BlueZ refuses it no scan is started. With
    // no services given, "UUIDs" is left out and only the transport is limited.
    asio::awaitable<BleResult<void>> start_scan(ScanFilter filter) override {
        Properties discovery{{"Transport", sdbus::Variant(std::string("le"))}};
        if (!filter.services.empty()) {
            std::vector<std::string> uuids;
            for (const Uuid& uuid : filter.services)
                uuids.push_back(uuid.format());
            discovery["UUIDs"] = sdbus::Variant(uuids);
        }
        auto filtered = co_await bus_->call(path_, adapter_interface, "SetDiscoveryFilter",
                                            [&](sdbus::MethodCall& m) { m << discovery; });
        if (!filtered) co_return std::unexpected(std::move(filtered.error()));
        co_return done(co_await bus_->call(path_, adapter_interface, "StartDiscovery"));
    }

    asio::awaitable<BleResult<void>> stop_scan() override {
        co_return done(co_await bus_->call(path_, adapter_interface, "StopDiscovery"));
    }

    // Creates new peripheral objects on every call, each with its own listener and stream. To keep
    // a connection's notifications, hold on to the same object instead of listing again.
    asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>> peripherals() override {
        auto objects = co_await bus_->managed_objects();
        if (!objects) co_return std::unexpected(std::move(objects.error()));
        std::vector<std::shared_ptr<BlePeripheral>> seen;
        for (const auto& [path, interfaces] : *objects) {
            const auto device = interfaces.find(device_interface);
            if (device == interfaces.end()) continue;
            // A device without an "Adapter" property gives nullopt, which never equals the path,
            // so it is skipped too.
            if (value_of<sdbus::ObjectPath>(device->second, "Adapter") != path_) continue;
            seen.push_back(std::make_shared<BluezPeripheral>(bus_, path));
        }
        co_return seen;
    }

  private:
    std::shared_ptr<Bus> bus_;
    std::string path_;
};

// Holds either the open bus or the reason it could not be opened, so creating the central succeeds
// and the failure shows up in adapters().
class BluezCentral final : public BleCentral {
  public:
    explicit BluezCentral(BleResult<std::shared_ptr<Bus>> bus) : bus_(std::move(bus)) {}

    asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() override {
        // The error is copied and not moved out, so each later call reports it in full again.
        if (!bus_) co_return std::unexpected(bus_.error());
        auto objects = co_await (*bus_)->managed_objects();
        if (!objects) co_return std::unexpected(std::move(objects.error()));
        std::vector<std::shared_ptr<BleAdapter>> adapters;
        for (const auto& [path, interfaces] : *objects)  // in path order
            if (interfaces.contains(adapter_interface))
                adapters.push_back(std::make_shared<BluezAdapter>(*bus_, path));
        co_return adapters;
    }

  private:
    BleResult<std::shared_ptr<Bus>> bus_;
};

}  // namespace

// Connects right away and does not retry: after a failed open, a new central is needed to try
// again.
std::shared_ptr<BleCentral> make_bluez_central(asio::io_context& io,
                                               const std::string& bus_address) {
    return std::make_shared<BluezCentral>(Bus::open(io, bus_address));
}

}  // namespace tarvolen
