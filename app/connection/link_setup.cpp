/*
 * Brings a connection from the scan to a subscribed cube, one awaited Bluetooth step after
 * another. Devices with a smart cube's name become candidates, the strongest goes on, and its MAC
 * address, service and two characteristics must be found before the CubeLink is built. The first
 * step that fails ends the set-up with the error's text, while an app that is gone gives Stop. The
 * activity in the LinkContext supplies both the clock and the wait for the scan, so it must be set
 * before the call.
 */
#include "app/connection/link_setup.hpp"

#include <algorithm>
#include <limits>

#include "app/connection/link_activity.hpp"
#include "cube-core/invariant.hpp"
#include "smartcube/cube_name.hpp"

namespace tarvolen {

namespace {

using SetUp = std::expected<CubeLink, ConnectionOutcome>;

std::unexpected<ConnectionOutcome> fail(SmartCubeError error) {
    return std::unexpected(ConnectionOutcome::failed(std::move(error).to_text()));
}
std::unexpected<ConnectionOutcome> fail(BleError error) {
    return fail(SmartCubeError::Bluetooth{std::move(error.message)});
}

// A text that does not parse is a mistake in the program, so it trips ensure and never becomes a
// failed connection.
Uuid known_uuid(std::string_view text) {
    const auto uuid = Uuid::parse(text);
    ensure(uuid.has_value(), "the built-in characteristic UUIDs are UUIDs");
    return *uuid;
}

}  // namespace

Uuid gen4_command_characteristic() {
    static const Uuid uuid = known_uuid("0000fff5-0000-1000-8000-00805f9b34fb");
    return uuid;
}

Uuid gen4_state_characteristic() {
    static const Uuid uuid = known_uuid("0000fff6-0000-1000-8000-00805f9b34fb");
    return uuid;
}

std::optional<CubeCandidate> strongest_cube(std::vector<CubeCandidate> candidates) {
    constexpr std::int16_t no_signal = std::numeric_limits<std::int16_t>::min();
    std::optional<CubeCandidate> best;
    for (CubeCandidate& candidate : candidates) {
        // A missing signal counts as -32768, so it loses to any measured value above that. The >=
        // lets the later of two equals win: for -70, -55, none, -55 the fourth is chosen.
        if (!best || candidate.signal.value_or(no_signal) >= best->signal.value_or(no_signal))
            best = std::move(candidate);
    }
    return best;
}

std::expected<BleCharacteristic, SmartCubeError> find_characteristic(
    const std::vector<BleService>& services, Generation generation, const Uuid& uuid) {
    const Uuid service = generation.service();
    // The characteristic's own service field must match too, so the same UUID under another
    // service does not count.
    for (const BleService& s : services)
        for (const BleCharacteristic& c : s.characteristics)
            if (c.service == service && c.uuid == uuid) return c;
    return std::unexpected(SmartCubeError::MissingCharacteristic{uuid});
}

asio::awaitable<SetUp> set_up_link(LinkContext& link) {
    ensure(link.central != nullptr && link.activity != nullptr,
           "the connection has a central and an activity");
    if (send_status(link, LinkStatus::scanning()) == Delivery::AppGone)
        co_return std::unexpected(ConnectionOutcome::stop());

    auto adapters = co_await link.central->adapters();
    if (!adapters) co_return fail(std::move(adapters.error()));
    if (adapters->empty()) co_return fail(SmartCubeError::NoAdapter{});
    // The first adapter is used, and this pointer keeps it alive once the list is cleared.
    const std::shared_ptr<BleAdapter> adapter = adapters->front();
    adapters->clear();

    auto started = co_await adapter->start_scan(ScanFilter{});
    if (!started) co_return fail(std::move(started.error()));
    LinkClock& clock = link.activity->clock();
    const auto scan_end = clock.now() + scan_window;
    // App commands signal the same activity, so a wait can return early; the loop goes back to
    // waiting until the window is over. Nothing here reads the channel, so those commands stay
    // queued.
    while (clock.now() < scan_end)
        co_await link.activity->wait(scan_end);
    auto stopped = co_await adapter->stop_scan();
    if (!stopped) co_return fail(std::move(stopped.error()));

    auto peripherals = co_await adapter->peripherals();
    if (!peripherals) co_return fail(std::move(peripherals.error()));
    std::vector<CubeCandidate> candidates;
    for (const std::shared_ptr<BlePeripheral>& peripheral : *peripherals) {
        auto properties = co_await peripheral->properties();
        if (!properties) co_return fail(std::move(properties.error()));
        // A device without properties is passed over, whereas a failed query for them ends the
        // whole set-up.
        if (!properties->has_value()) continue;
        PeripheralProperties& p = **properties;
        if (!p.name || !is_smart_cube_name(*p.name)) continue;
        // The address from the manufacturer data may be empty here; that matters only for the cube
        // that is chosen.
        candidates.push_back(CubeCandidate{std::move(*p.name), std::move(p.address), peripheral,
                                           p.rssi, mac_from_advertisement(p.manufacturer_data)});
    }
    // With this list cleared and the candidates moved away below, only the chosen cube's
    // peripheral is still held here.
    peripherals->clear();

    std::optional<CubeCandidate> cube = strongest_cube(std::move(candidates));
    if (!cube) {
        co_return std::unexpected(ConnectionOutcome::failed(
            "no smart cube found. Is it switched on (turn a face) and not connected to the "
            "phone?"));
    }
    // Settled before connecting, because the cipher made at the end is built from this address.
    const std::optional<MacAddress> mac = cube_mac(cube->advertised_address, cube->address);
    if (!mac) {
        co_return std::unexpected(
            ConnectionOutcome::failed("cannot tell the MAC address of " + cube->name));
    }

    if (send_status(link, LinkStatus::connecting(cube->name)) == Delivery::AppGone)
        co_return std::unexpected(ConnectionOutcome::stop());
    BlePeripheral& peripheral = *cube->peripheral;
    auto connected = co_await peripheral.is_connected();
    if (!connected) co_return fail(std::move(connected.error()));
    // A peripheral that is already connected skips connect and goes straight to service discovery.
    if (!*connected) {
        auto done = co_await peripheral.connect();
        if (!done) co_return fail(std::move(done.error()));
    }
    auto discovered = co_await peripheral.discover_services();
    if (!discovered) co_return fail(std::move(discovered.error()));

    auto services = co_await peripheral.services();
    if (!services) co_return fail(std::move(services.error()));
    // Sorting by UUID makes the service picked below, and the list in the error text, independent
    // of the order in which the services were reported.
    std::stable_sort(services->begin(), services->end(),
                     [](const BleService& a, const BleService& b) { return a.uuid < b.uuid; });
    std::optional<Generation> generation;
    for (const BleService& service : *services) {
        generation = Generation::from_service(service.uuid);
        if (generation) break;
    }
    if (!generation) {
        std::string listed;
        for (const BleService& service : *services) {
            if (!listed.empty()) listed += ", ";
            listed += service.uuid.format();
        }
        co_return fail(SmartCubeError::NoGanService{std::move(listed)});
    }
    // A known generation other than Gen4 gets an error of its own, distinct from a cube with no
    // known service.
    if (*generation != Generation::Gen4) co_return fail(SmartCubeError::Unsupported{*generation});

    auto command = find_characteristic(*services, *generation, gen4_command_characteristic());
    if (!command) co_return fail(std::move(command.error()));
    auto state = find_characteristic(*services, *generation, gen4_state_characteristic());
    if (!state) co_return fail(std::move(state.error()));
    // Writes with a response are preferred when the characteristic offers them.
    const WriteType write_type = (command->properties & gatt_property::write)
                                     ? WriteType::WithResponse
                                     : WriteType::WithoutResponse;

    // The stream is opened before subscribing, so the first notifications already have somewhere
    // to go.
    auto stream = co_await peripheral.notifications();
    if (!stream) co_return fail(std::move(stream.error()));
    auto subscribed = co_await peripheral.subscribe(*state);
    if (!subscribed) co_return fail(std::move(subscribed.error()));

    // The link shares ownership of the peripheral, which therefore outlives the candidate that
    // ends with this coroutine.
    CubeLink cube_link{*command,           *state,           write_type,    GanCipher(*mac),
                       std::move(*stream), cube->peripheral, Gen4Decoder{}, cube->name};
    if (send_status(link, LinkStatus::connected(cube->name)) == Delivery::AppGone)
        co_return std::unexpected(ConnectionOutcome::stop());
    co_return std::move(cube_link);
}

}  // namespace tarvolen
