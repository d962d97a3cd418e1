/*
 * Builds the user's text for a failed D-Bus call from two constant tables, one keyed by method
 * name and one by error name. call_purpose gives a phrase of the kind to_ble_error takes as
 * `what`; to_ble_error then adds the reason, if one is listed, and the error's name. Both go
 * through look_up, where an empty result means that the key is not listed, so each of them has its
 * own way to carry on without words. Nothing is kept between calls.
 */
#include "smartcube/bluez/bluez_error.hpp"

#include <array>
#include <span>
#include <string>
#include <utility>

namespace tarvolen::bluez {

namespace {

using Words = std::pair<std::string_view, std::string_view>;

// The keys are bare method names without an interface. The size has to change with the rows: one
// row too many does not compile, one too few leaves an empty pair at the end.
constexpr std::array<Words, 10> purposes = {{
    {"SetDiscoveryFilter", "setting up the scan"},
    {"StartDiscovery", "starting the scan"},
    {"StopDiscovery", "stopping the scan"},
    {"GetManagedObjects", "listing the Bluetooth devices"},
    {"GetAll", "reading a device's details"},
    {"Get", "reading a device's details"},
    {"Connect", "connecting to the cube"},
    {"Disconnect", "disconnecting the cube"},
    {"StartNotify", "subscribing to the cube's messages"},
    {"WriteValue", "sending the cube a command"},
}};

// Why, by the error's name; a name not listed says nothing more than its message.
constexpr std::array<Words, 26> reasons = {{
    {"org.freedesktop.DBus.Error.ServiceUnknown", "the Bluetooth service (bluetoothd) is not running"},
    {"org.freedesktop.DBus.Error.NameHasNoOwner", "the Bluetooth service (bluetoothd) is not running"},
    {"org.freedesktop.DBus.Error.FileNotFound", "the system bus is not running"},
    {"org.freedesktop.DBus.Error.NoServer", "the system bus is not running"},
    {"org.freedesktop.DBus.Error.Disconnected", "the connection to the system bus was lost"},
    {"org.freedesktop.DBus.Error.AccessDenied", "this user may not use Bluetooth"},
    {"org.freedesktop.DBus.Error.NoReply", "Bluetooth did not answer in time"},
    {"org.freedesktop.DBus.Error.Timeout", "Bluetooth did not answer in time"},
    {"org.freedesktop.DBus.Error.TimedOut", "Bluetooth did not answer in time"},
    {"org.freedesktop.DBus.Error.UnknownObject", "the adapter or the device is gone"},
    {"org.freedesktop.DBus.Error.UnknownMethod", "this BlueZ does not offer it"},
    {"org.freedesktop.DBus.Error.UnknownInterface", "this BlueZ does not offer it"},
    {"org.freedesktop.DBus.Error.UnknownProperty", "this BlueZ does not offer it"},
    {"org.freedesktop.DBus.Error.InvalidArgs", "BlueZ did not accept the request"},
    {"org.freedesktop.DBus.Error.NoMemory", "the system is out of memory"},
    {"org.bluez.Error.NotReady", "the Bluetooth adapter is switched off"},
    {"org.bluez.Error.InProgress", "Bluetooth is busy with another request"},
    {"org.bluez.Error.NotAuthorized", "it was not permitted"},
    {"org.bluez.Error.NotPermitted", "it was not permitted"},
    {"org.bluez.Error.NotConnected", "the cube is not connected"},
    {"org.bluez.Error.AlreadyConnected", "the cube is already connected"},
    {"org.bluez.Error.NotSupported", "the adapter does not support it"},
    {"org.bluez.Error.DoesNotExist", "the device is gone"},
    {"org.bluez.Error.NotAvailable", "the device is not available"},
    {"org.bluez.Error.InvalidArguments", "BlueZ did not accept the request"},
    {"org.bluez.Error.AuthenticationFailed", "the cube refused the pairing"},
}};

// Whole names are compared, case-sensitively, and the first match wins.
std::string_view look_up(std::span<const Words> table, std::string_view key) {
    for (const auto& [name, words] : table)
        if (name == key) return words;
    // Callers take empty words as "not listed", so no row may have an empty second half.
    return {};
}

}  // namespace

// The fallback keeps the sentence whole: an unlisted method still reads "a request to BlueZ
// failed".
std::string_view call_purpose(std::string_view method) {
    const std::string_view words = look_up(purposes, method);
    return words.empty() ? "a request to BlueZ" : words;
}

// For example "sending the cube a command" with org.bluez.Error.NotConnected gives "sending the
// cube a command failed: the cube is not connected (org.bluez.Error.NotConnected)".
BleError to_ble_error(const sdbus::Error& error, std::string_view what) {
    std::string text(what);
    text += " failed";
    const std::string_view why = look_up(reasons, error.getName());
    if (!why.empty()) {
        text += ": ";
        text += why;
    }
    // The name for a search; the bus's message only where the words cannot say why.
    text += " (";
    text += error.getName();
    // With neither a listed reason nor a message, the parentheses hold the name alone.
    if (why.empty() && !error.getMessage().empty()) text += ": " + error.getMessage();
    text += ')';
    return BleError{std::move(text), error.getName()};
}

}  // namespace tarvolen::bluez
