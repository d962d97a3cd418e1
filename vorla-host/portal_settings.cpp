/*
 * Reads single desktop settings over D-Bus and turns every sdbus error into text, so callers see
 * no exception from a failed connection or call. The constructor tries to connect once and keeps
 * either the connection or the error, and read() answers from whichever it has.
 */
#include "vorla-host/portal_settings.hpp"

#include <sdbus-c++/sdbus-c++.h>

namespace vorla {

namespace {

std::string error_text(const sdbus::Error& error) { return error.getName() + ": " + error.getMessage(); }

// A reply holding a variant that holds the uint32 1 is unwrapped once and comes back as
// std::uint32_t 1. A string comes back as OtherPortalValue with signature "s", its content
// dropped.
PortalValue portal_value(sdbus::Variant value) {
    // The portal wraps each value in one more variant than its description says.
    while (value.peekValueType() == "v")
        value = value.get<sdbus::Variant>();
    const std::string type = value.peekValueType();
    if (type == "b") return value.get<bool>();
    if (type == "u") return value.get<std::uint32_t>();
    if (type == "(ddd)") {
        const auto rgb = value.get<sdbus::Struct<double, double, double>>();
        return std::array<double, 3>{rgb.get<0>(), rgb.get<1>(), rgb.get<2>()};
    }
    return OtherPortalValue{type};
}

}  // namespace

// A failed connection leaves connection_ null and its text in connection_error_, which each later
// read returns without trying again.
DbusPortalSettings::DbusPortalSettings(std::chrono::milliseconds timeout) : timeout_(timeout) {
    try {
        connection_ = sdbus::createSessionBusConnection();
    } catch (const sdbus::Error& error) {
        connection_error_ = error_text(error);
    }
}

DbusPortalSettings::DbusPortalSettings(const std::string& address, std::chrono::milliseconds timeout)
    : timeout_(timeout) {
    try {
        connection_ = sdbus::createSessionBusConnectionWithAddress(address);
    } catch (const sdbus::Error& error) {
        connection_error_ = error_text(error);
    }
}

// Defined here because the header only declares IConnection, and the unique_ptr needs the full
// type to delete it.
DbusPortalSettings::~DbusPortalSettings() = default;

std::expected<PortalValue, std::string> DbusPortalSettings::read(std::string_view name_space, std::string_view key) {
    if (!connection_) return std::unexpected(connection_error_);
    try {
        auto proxy = sdbus::createProxy(*connection_, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop");
        sdbus::Variant value;
        proxy->callMethod("Read")
            .onInterface("org.freedesktop.portal.Settings")
            .withTimeout(timeout_)
            .withArguments(std::string(name_space), std::string(key))
            .storeResultsTo(value);
        // Inside the try, so an error thrown while unwrapping is returned like a failed call.
        return portal_value(std::move(value));
    } catch (const sdbus::Error& error) {
        return std::unexpected(error_text(error));
    }
}

}  // namespace vorla
