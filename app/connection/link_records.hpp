#pragma once
// The records of the two link channels: commands from the app to the Bluetooth thread, and
// status records and cube events back.

#include <cstdint>
#include <string>
#include <variant>

#include "smartcube/gan/cube_event.hpp"

namespace tarvolen {

enum class LinkCommand : std::uint8_t {
    Connect = 0,         // scan, connect, run the link
    Disconnect = 1,      // end the connected link
    ResetCubeState = 2,  // tell the connected cube that it is solved, then ask for its state
};

struct LinkStatus {
    enum Tag : std::uint8_t { Idle = 0, Scanning = 1, Connecting = 2, Connected = 3, Failed = 4 };
    Tag tag = Idle;
    std::string text;  // the cube's name for Connecting and Connected, the message for Failed

    static LinkStatus idle() { return {Idle, {}}; }
    static LinkStatus scanning() { return {Scanning, {}}; }
    static LinkStatus connecting(std::string name) { return {Connecting, std::move(name)}; }
    static LinkStatus connected(std::string name) { return {Connected, std::move(name)}; }
    static LinkStatus failed(std::string message) { return {Failed, std::move(message)}; }

    friend bool operator==(const LinkStatus&, const LinkStatus&) = default;
};

// A status record or a cube event, forwarded unchanged.
using LinkEvent = std::variant<LinkStatus, CubeEvent>;

}  // namespace tarvolen
