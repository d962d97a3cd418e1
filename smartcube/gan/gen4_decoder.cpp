/*
 * Decodes one message at a time: decode_gen4 reads the type byte and calls a handler, which fills
 * the event and command lists of the result. Moves and history answers both feed the pending
 * queue, and drain_turns hands turns over as long as their serials follow last_serial. At a gap it
 * may add requests; later history answers then extend the queue at its front, or a state message
 * sets a new baseline. All this state lives in the Gen4Decoder, so the messages of a link must
 * pass through the same decoder in order of arrival.
 */
#include "smartcube/gan/gen4_decoder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "cube-core/utf8.hpp"
#include "smartcube/gan/bit_reader.hpp"

namespace tarvolen {

void Gen4Decoder::clear_hardware() {
    name.reset();
    software_version.reset();
    hardware_version.reset();
    product_date.reset();
}

namespace {

using Events = std::vector<CubeEvent>;
using Commands = std::vector<CubeCommand>;

// Serials are compared modulo 256: the distance from a forward to b.
std::uint8_t distance(std::uint8_t a, std::uint8_t b) {
    // The cast does the wrapping: from 254 to 1 is 3. A serial one behind gives 255, so a step
    // back looks like a very large gap.
    return static_cast<std::uint8_t>(b - a);
}

// History answers come in pairs, so a request starts at an odd serial.
std::uint8_t history_start(std::uint8_t serial) {
    // Serial 8 gives 7 and 7 stays 7; serial 0 wraps to 255, which is odd as well.
    return (serial & 1u) ? serial : static_cast<std::uint8_t>(serial - 1);
}

// The smaller of start + 1 and the smallest even number not below `needed`, capped at 254:
// the count is one byte, and 256 would be sent as 0.
std::uint8_t history_count(std::uint8_t start, unsigned needed) {
    // For start 7 and 3 needed turns this gives 4, serials 7 down to 4. For start 1 and 5 needed
    // it gives 2, as start + 1 ends the run at serial 0.
    const unsigned even = (needed + 1) & ~1u;
    return static_cast<std::uint8_t>(std::min({unsigned{start} + 1, even, 254u}));
}

// The bit reader puts the first byte on top, while these fields are taken low byte first: bytes E8
// 07 are read as 0xE807 and become 0x07E8, 2024.
std::uint16_t swap16(std::uint32_t v) {
    return static_cast<std::uint16_t>(((v & 0xFF) << 8) | ((v >> 8) & 0xFF));
}

std::uint32_t swap32(std::uint32_t v) {
    return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
}

// Face codes of move records (one bit each) and face indices of history entries.
constexpr Face face_of_index[6] = {Face::D, Face::U, Face::B, Face::F, Face::L, Face::R};

CubeEvent::Turn turn_of(const PendingTurn& t) {
    return CubeEvent::Turn{t.cube_time, t.arrival, t.direction, t.face, t.serial};
}

// Reads fields and turns a short message into Malformed.
class Fields {
  public:
    explicit Fields(std::span<const std::uint8_t> message) : reader_(message) {}

    std::expected<std::uint32_t, Gen4Error> read(std::uint64_t offset, unsigned width) const {
        auto value = reader_.read(offset, width);
        if (!value) return std::unexpected(Gen4Error::Malformed{value.error()});
        return *value;
    }
    std::uint64_t bits() const { return reader_.bits(); }

  private:
    BitReader reader_;
};

// Declares `var` in the enclosing scope and leaves the enclosing function when the field lies
// beyond the message. It expands to several statements, so it cannot be the body of an unbraced
// if, and a switch case followed by others needs its own braces around it.
#define TRY_READ(var, fields, offset, width)                     \
    auto var##_read = (fields).read((offset), (width));          \
    if (!var##_read) return std::unexpected(var##_read.error()); \
    const std::uint32_t var = *var##_read

using Result = std::expected<void, Gen4Error>;

// Walks 72-bit records packed from bit 0, each with its own type byte. A 20-byte message has room
// for two; its last 16 bits are not looked at.
Result decode_moves(Gen4Decoder& d, const Fields& f, SmartCubeClock::time_point arrival,
                    Events& events, Commands& commands) {
    if (!d.synced) return {};  // turns before the first cube state have no baseline
    std::optional<std::uint8_t> previous;
    for (std::uint64_t k = 0; 72 * (k + 1) <= f.bits(); ++k) {
        const std::uint64_t at = 72 * k;
        TRY_READ(type, f, at, 8);
        if (type != 0x01) break;
        TRY_READ(time, f, at + 16, 32);
        TRY_READ(serial_field, f, at + 48, 8);
        TRY_READ(direction, f, at + 64, 2);
        TRY_READ(code, f, at + 66, 6);
        // The face code must have exactly one bit set: for 0x04 countr_zero gives 2, which is
        // Face::B. This check also keeps the table index below 6.
        if (std::popcount(code) != 1 || direction > 1) {
            // Only a bad first record is an error; a bad later one ends the list and the turns
            // before it stay queued.
            if (k == 0) return std::unexpected(Gen4Error::MalformedTurn{code, direction});
            break;
        }
        const auto serial = static_cast<std::uint8_t>(serial_field);
        // Serials within a message must go up by one; the cast lets 0 follow 255.
        if (previous && serial != static_cast<std::uint8_t>(*previous + 1)) break;
        previous = serial;
        d.latest_serial = serial;
        d.last_arrival = arrival;
        d.pending.push_back(PendingTurn{swap32(time), arrival, static_cast<std::uint8_t>(direction),
                                        face_of_index[std::countr_zero(code)], serial});
    }
    // Runs even if the message was too short for a single record, so an open gap can be asked for
    // again.
    drain_turns(d, true, events, commands);
    return {};
}

bool is_pending(const Gen4Decoder& d, std::uint8_t serial) {
    return std::any_of(d.pending.begin(), d.pending.end(),
                       [&](const PendingTurn& t) { return t.serial == serial; });
}

// Closes a gap from its far end: the entries run backwards from serial `first`, four bits each,
// and one that joins the front of the queue is put before it. Entries that do not join are
// ignored.
Result decode_history(Gen4Decoder& d, const Fields& f, Events& events, Commands& commands) {
    TRY_READ(length, f, 8, 8);
    TRY_READ(first, f, 16, 8);
    // One byte of the length is `first` and each further one holds two entries, so length 3 gives
    // 4 entries. Lengths 0 and 1 give none instead of wrapping below zero.
    const unsigned entries = length >= 2 ? 2 * (length - 1) : 0;
    for (unsigned i = 0; i < entries && d.synced; ++i) {
        TRY_READ(index, f, 24 + 4 * std::uint64_t{i}, 3);
        TRY_READ(direction, f, 27 + 4 * std::uint64_t{i}, 1);
        if (index >= 6) continue;  // an empty entry
        const auto s = static_cast<std::uint8_t>(first - i);
        // A history entry carries no time, so both time fields stay empty.
        const PendingTurn turn{std::nullopt, std::nullopt, static_cast<std::uint8_t>(direction),
                               face_of_index[index], s};
        if (d.pending.empty()) {
            // With nothing queued, a turn must lie after last_serial and not beyond latest_serial:
            // with 10 and 14, serial 12 is taken and 15 is not.
            if (s != d.last_serial &&
                distance(d.last_serial, s) <= distance(d.last_serial, d.latest_serial))
                d.pending.push_front(turn);
            continue;
        }
        if (is_pending(d, s)) continue;
        const std::uint8_t front = d.pending.front().serial;
        // With last_serial 10 and front 13, serials 12 and 11 go in front and 10 is refused. The
        // distance test fails only when the front equals last_serial, where s would lie behind the
        // baseline.
        if (s == static_cast<std::uint8_t>(front - 1) && s != d.last_serial &&
            distance(d.last_serial, front) >= distance(d.last_serial, s))
            d.pending.push_front(turn);
    }
    // No requests from here, or each answer that leaves the gap open would at once cause another
    // one.
    drain_turns(d, false, events, commands);
    return {};
}

// Both kinds of field are sign and magnitude, not two's complement: 0xFFFF gives -1.0 and a
// velocity of 0xB gives -3.
Result decode_gyro(const Fields& f, Events& events) {
    float q[4];
    for (unsigned i = 0; i < 4; ++i) {
        TRY_READ(raw, f, 16 + 16 * i, 16);
        const float magnitude = static_cast<float>(raw & 0x7FFF) / 32767.0f;
        q[i] = (raw & 0x8000) ? -magnitude : magnitude;
    }
    std::int8_t v[3];
    for (unsigned i = 0; i < 3; ++i) {
        TRY_READ(raw, f, 80 + 4 * i, 4);
        const auto magnitude = static_cast<std::int8_t>(raw & 0x7);
        v[i] = (raw & 0x8) ? static_cast<std::int8_t>(-magnitude) : magnitude;
    }
    events.push_back(CubeEvent::Gyro{q[0], q[1], q[2], q[3], v[0], v[1], v[2]});
    return {};
}

// As the answer to a state request, the message moves the baseline to s and drops the turns it
// covers. Otherwise it gives a StateReport, and may set the first baseline or ask for turns that
// are missing.
Result decode_state(Gen4Decoder& d, std::span<const std::uint8_t> message, const Fields& f,
                    SmartCubeClock::time_point arrival, Events& events, Commands& commands) {
    TRY_READ(serial_field, f, 16, 16);
    const auto s = static_cast<std::uint8_t>(serial_field >> 8);
    // Both bytes must be zero for this, so serial 0 with a non-zero second byte still counts.
    const bool zero = serial_field == 0;
    d.latest_serial = s;

    // A zero field does not answer the request: it is only reported, and the wait goes on.
    if (d.awaiting_state && !zero) {
        // Decoded before the queue is touched, so a malformed state leaves the queue and the wait
        // as they were.
        auto cube = decode_cube_state(message);
        if (!cube) return std::unexpected(cube.error());
        std::erase_if(d.pending, [&](const PendingTurn& t) {
            // The signed difference works across the wrap: with s 5, serial 250 gives -11 and is
            // dropped, while 8 gives 3 and stays.
            return static_cast<std::int8_t>(static_cast<std::uint8_t>(t.serial - s)) <= 0;
        });
        // Must be taken before last_serial moves: from 10 to 15 it is 5 turns.
        const std::uint8_t skipped = d.synced ? distance(d.last_serial, s) : 0;
        d.synced = true;
        d.last_serial = s;
        d.awaiting_state = false;
        events.push_back(CubeEvent::Resynced{*cube, s, skipped});
        // Comes after the Resynced event, because the turns left in the queue apply to the cube in
        // it.
        drain_turns(d, true, events, commands);
        return {};
    }

    std::optional<CubeCommand> request;
    if (!d.awaiting_state) {
        if (!d.synced) {
            d.synced = true;
            d.last_serial = s;
        } else if (d.last_arrival && !zero && s != d.last_serial &&
                   arrival - *d.last_arrival > std::chrono::milliseconds(500)) {
            // The cube is ahead of the last turn handed over and no turn came for a while.
            const std::uint8_t x =
                d.pending.empty() ? static_cast<std::uint8_t>(s + 1) : d.pending.front().serial;
            // With last_serial 10, s 13 and an empty queue, x is 14, start 13 and the count 4.
            // That asks for serials 13 down to 10, which include the missing 11 to 13.
            const std::uint8_t start = history_start(x);
            request = history_request(start, history_count(start, distance(d.last_serial, s) + 1u));
        }
    }
    auto cube = decode_cube_state(message);
    if (!cube) return std::unexpected(cube.error());
    if (request) commands.push_back(*request);
    events.push_back(CubeEvent::StateReport{*cube, s});
    return {};
}

// The four texts come in separate messages, in any order, and each fills its slot. Once all are
// there, every further one gives the event again until clear_hardware empties the slots.
Result decode_hardware(Gen4Decoder& d, std::uint32_t type, const Fields& f, Events& events) {
    std::string text;
    std::optional<std::string>* slot = nullptr;
    switch (type) {
        case 0xFA: {
            TRY_READ(year, f, 24, 16);
            TRY_READ(month, f, 40, 8);
            TRY_READ(day, f, 48, 8);
            text = fmt::format("{:04}-{:02}-{:02}", swap16(year), month, day);
            slot = &d.product_date;
            break;
        }
        case 0xFC: {
            TRY_READ(length, f, 8, 8);
            // The length also counts the byte before the text, so length 5 means 4 characters.
            const unsigned count = length >= 1 ? length - 1 : 0;
            for (unsigned i = 0; i < count; ++i) {
                TRY_READ(byte, f, 24 + 8 * std::uint64_t{i}, 8);
                append_utf8(text, static_cast<char32_t>(byte));  // each byte is one code point
            }
            slot = &d.name;
            break;
        }
        default: {  // 0xFD software, 0xFE hardware version
            TRY_READ(version, f, 24, 8);
            // One nibble for each part: 0x12 reads "1.2".
            text = fmt::format("{}.{}", version >> 4, version & 0xF);
            slot = type == 0xFD ? &d.software_version : &d.hardware_version;
            break;
        }
    }
    *slot = std::move(text);
    if (d.name && d.software_version && d.hardware_version && d.product_date)
        events.push_back(CubeEvent::HardwareInfo{*d.name, *d.software_version, *d.hardware_version,
                                                 *d.product_date});
    return {};
}

}  // namespace

// The message holds seven corners and eleven edges; the last of each is worked out. Corner indices
// 0 to 7 add up to 28 and edge indices 0 to 11 to 66, the twists to a multiple of 3 and the flips
// to an even number.
std::expected<CubieCube, Gen4Error> decode_cube_state(std::span<const std::uint8_t> message) {
    const Fields f(message);
    CubieCube cube = CubieCube::solved();
    unsigned corner_sum = 0, twist_sum = 0, edge_sum = 0, flip_sum = 0;
    for (unsigned i = 0; i < 7; ++i) {
        TRY_READ(cp, f, 32 + 3 * i, 3);
        TRY_READ(co, f, 53 + 2 * i, 2);
        cube.cp[i] = static_cast<std::uint8_t>(cp);
        cube.co[i] = static_cast<std::uint8_t>(co);
        corner_sum += cp;
        twist_sum += co;
    }
    for (unsigned i = 0; i < 11; ++i) {
        TRY_READ(ep, f, 69 + 4 * i, 4);
        TRY_READ(eo, f, 113 + i, 1);
        cube.ep[i] = static_cast<std::uint8_t>(ep);
        cube.eo[i] = static_cast<std::uint8_t>(eo);
        edge_sum += ep;
        flip_sum += eo;
    }
    // Larger sums would make the unsigned subtractions below wrap.
    if (corner_sum > 28 || edge_sum > 66) return std::unexpected(Gen4Error::MalformedState{cube});
    cube.cp[7] = static_cast<std::uint8_t>(28 - corner_sum);
    // A twist sum of 4 gives 2, making 6. The outer remainder turns 3 into 0 when the sum is
    // already a multiple of 3.
    cube.co[7] = static_cast<std::uint8_t>((3 - twist_sum % 3) % 3);
    cube.ep[11] = static_cast<std::uint8_t>(66 - edge_sum);
    cube.eo[11] = static_cast<std::uint8_t>(flip_sum % 2);
    // The sums alone do not reveal a repeated index.
    if (!cube.permutations_valid()) return std::unexpected(Gen4Error::MalformedState{cube});
    return cube;
}

void drain_turns(Gen4Decoder& d, bool may_request, Events& events, Commands& commands) {
    while (!d.pending.empty()) {
        // A copy, since pop_front destroys the element before its fields are used.
        const PendingTurn front = d.pending.front();
        // Without a baseline, the first queued turn is handed over whatever its serial and becomes
        // the baseline.
        if (!d.synced) {
            d.pending.pop_front();
            events.push_back(turn_of(front));
            d.last_serial = front.serial;
            d.synced = true;
            continue;
        }
        const std::uint8_t gap = distance(d.last_serial, front.serial);
        if (gap == 0) {  // handed over already
            d.pending.pop_front();
            continue;
        }
        if (gap == 1) {
            d.pending.pop_front();
            events.push_back(turn_of(front));
            d.last_serial = front.serial;
            continue;
        }
        // A gap, or a front behind the last serial.
        if (may_request && !d.awaiting_state) {
            // With last_serial 10 and front 14 the gap is 4, start 13 and the count 4, so serials
            // 13 down to 10 are asked for.
            const std::uint8_t start = history_start(front.serial);
            commands.push_back(history_request(start, history_count(start, gap)));
            if (d.pending.size() >= Gen4Decoder::state_request_pending) {
                // Holds back all further requests from here until decode_state accepts a state and
                // clears it.
                d.awaiting_state = true;
                commands.push_back(state_request());
            }
        }
        // Dropping at the front widens the gap but keeps the newest turns, which can still follow
        // a later state.
        while (d.pending.size() > Gen4Decoder::max_pending)
            d.pending.pop_front();
        return;
    }
}

std::expected<Gen4Output, Gen4Error> decode_gen4(Gen4Decoder& decoder,
                                                 std::span<const std::uint8_t> message,
                                                 SmartCubeClock::time_point arrival) {
    const Fields f(message);
    TRY_READ(type, f, 0, 8);
    // Read for every type, so a one-byte message is an error even if its type is unknown. An
    // unknown type with both bytes gives an empty output.
    TRY_READ(length, f, 8, 8);
    Gen4Output out;
    Result result;
    switch (type) {
        case 0x01:
            result = decode_moves(decoder, f, arrival, out.events, out.commands);
            break;
        case 0xD1:
            result = decode_history(decoder, f, out.events, out.commands);
            break;
        case 0xEA:
            out.events.push_back(CubeEvent::Disconnecting{});
            break;
        case 0xEC:
            result = decode_gyro(f, out.events);
            break;
        case 0xED:
            result = decode_state(decoder, message, f, arrival, out.events, out.commands);
            break;
        case 0xEF: {
            // The level is the last byte the length covers: length 2 puts it in byte 3.
            TRY_READ(level, f, 8 * (std::uint64_t{length} + 1), 8);
            out.events.push_back(
                CubeEvent::Battery{static_cast<std::uint8_t>(std::min(level, 100u))});
            break;
        }
        case 0xFA:
        case 0xFC:
        case 0xFD:
        case 0xFE:
            result = decode_hardware(decoder, type, f, out.events);
            break;
        default:
            break;
    }
    if (!result) return std::unexpected(result.error());
    return out;
}

}  // namespace tarvolen
