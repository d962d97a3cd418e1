#pragma once
// A D-Bus error of a BlueZ call as the user reads it: what failed and why in words first,
// then the error's name, and the bus's message where the words do not say why
// ("starting the scan failed: the Bluetooth adapter is switched off (org.bluez.Error.NotReady)",
// "connecting to the cube failed (org.bluez.Error.Failed: le-connection-abort-by-local)").

#include <string_view>

#include <sdbus-c++/Error.h>

#include "smartcube/ble_central.hpp"

namespace tarvolen::bluez {

// What failed when a reply or a property does not have the shape asked for.
inline constexpr std::string_view reading_answer = "reading BlueZ's answer";

// What a call of a BlueZ or D-Bus method is for: "starting the scan" for StartDiscovery.
std::string_view call_purpose(std::string_view method);

// The error of `what` (a purpose in words) failing with `error`; its code is the D-Bus name.
BleError to_ble_error(const sdbus::Error& error, std::string_view what);

}  // namespace tarvolen::bluez
