#pragma once
// Turns decrypted generation-4 messages into cube events, keeping the turns complete and in
// serial order: gaps are asked for again (history requests), and when too many turns pile
// up behind a gap the decoder asks for the cube's state and continues from it.

#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "smartcube/gan/cube_command.hpp"
#include "smartcube/gan/cube_event.hpp"
#include "smartcube/gan/gen4_error.hpp"

namespace tarvolen {

// A move record that is not handed over yet.
struct PendingTurn {
    std::optional<std::uint32_t> cube_time;
    std::optional<SmartCubeClock::time_point> arrival;
    std::uint8_t direction = 0;
    Face face;
    std::uint8_t serial = 0;

    friend bool operator==(const PendingTurn&, const PendingTurn&) = default;
};

// The decoder state of one link; a fresh one per link.
struct Gen4Decoder {
    // Turns behind a gap stay at most this many.
    static constexpr std::size_t max_pending = 127;
    // A gap with this many pending turns makes the decoder ask for the cube state.
    static constexpr std::size_t state_request_pending = 17;

    std::deque<PendingTurn> pending;  // front: the next to hand over
    std::optional<std::string> name;
    std::optional<std::string> software_version;
    std::optional<std::string> hardware_version;
    std::optional<std::string> product_date;
    std::optional<SmartCubeClock::time_point> last_arrival;  // of the last accepted move record
    bool synced = false;                                     // whether a serial baseline exists
    std::uint8_t last_serial = 0;    // the last turn handed over, or the baseline's state
    bool awaiting_state = false;     // a state request is out and unanswered
    std::uint8_t latest_serial = 0;  // the newest serial the cube mentioned

    // Forgets the hardware texts so that the next answers are collected afresh.
    void clear_hardware();
};

// What one message gives: events for the app and commands to write back, in order.
struct Gen4Output {
    std::vector<CubeEvent> events;
    std::vector<CubeCommand> commands;
};

// Decodes one decrypted message that arrived at `arrival`. On an error nothing is produced;
// what the message changed in the decoder before the failing field stays.
std::expected<Gen4Output, Gen4Error> decode_gen4(Gen4Decoder& decoder,
                                                 std::span<const std::uint8_t> message,
                                                 SmartCubeClock::time_point arrival);

// The cube state of a cube-state message (type 0xED).
std::expected<CubieCube, Gen4Error> decode_cube_state(std::span<const std::uint8_t> message);

// Hands over the pending turns that follow the last serial; at a gap asks for the missing
// turns when `may_request` is set.
void drain_turns(Gen4Decoder& decoder, bool may_request, std::vector<CubeEvent>& events,
                 std::vector<CubeCommand>& commands);

}  // namespace tarvolen
