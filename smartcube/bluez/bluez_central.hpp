#pragma once
// The Bluetooth LE central on Linux: BlueZ 5 over D-Bus. All bus traffic runs on the given
// runtime's thread; its file descriptor is serviced from that runtime.

#include <memory>
#include <string>

namespace asio {
class io_context;
}

namespace tarvolen {

class BleCentral;

// On the system bus, or on the bus at `bus_address` when one is given. A bus that cannot be
// reached gives a central whose every use fails with the reason.
std::shared_ptr<BleCentral> make_bluez_central(asio::io_context& io,
                                               const std::string& bus_address = {});

}  // namespace tarvolen
