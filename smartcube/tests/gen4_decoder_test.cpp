/*
 * Feeds decode_gen4 with built messages and checks the events, the commands and the decoder fields
 * they leave behind. The Gen4Decoder keeps state from call to call, so the serial tests first set
 * a baseline with a cube state and then send moves, history or further states. Turns come out in
 * serial order: a missing serial holds later ones in `pending` and brings a history request, and a
 * gap that stays open leads to a state request. The remaining tests cover malformed input and the
 * battery, gyro, hardware and disconnect messages.
 */
#include "smartcube/gan/gen4_decoder.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "smartcube/cube_request.hpp"
#include "smartcube/tests/gen4_messages.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::history_message;
using testing::move_message;
using testing::MoveRecord;
using testing::moves_message;
using testing::state_message;

// The face number used in history entries, counted in the order D U B F L R. Move records use one
// bit per face instead, so the two codes must not be mixed: R is 5 here but 0x20 there.
std::uint8_t history_index(Face face) {
    constexpr std::uint8_t indices[6] = {1, 5, 3, 0, 4, 2};  // U R F D L B
    return indices[face.index];
}

std::vector<std::uint8_t> turn_serials(const Gen4Output& out) {
    std::vector<std::uint8_t> serials;
    for (const CubeEvent& e : out.events)
        if (const auto* turn = e.get_if<CubeEvent::Turn>()) serials.push_back(turn->serial);
    return serials;
}

// GoogleTest builds a new fixture for every test, so each starts with an unsynced decoder. Within
// a test the helpers share it, and the order of their calls matters.
class Gen4DecoderTest : public ::testing::Test {
  protected:
    // Decodes a message that must decode, `after` past the start.
    Gen4Output decode(const Bytes& message, SmartCubeClock::duration after = 0ms) {
        auto out = decode_gen4(decoder, message, start + after);
        EXPECT_TRUE(out) << out.error().format();
        return out ? std::move(*out) : Gen4Output{};
    }
    Gen4Error fail(const Bytes& message) {
        auto out = decode_gen4(decoder, message, start);
        EXPECT_FALSE(out);
        return out ? Gen4Error(Gen4Error::MalformedTurn{}) : out.error();
    }
    // Syncs the decoder to `serial`. A failing ASSERT returns from this helper only; the calling
    // test goes on.
    void baseline(std::uint8_t serial) {
        const Gen4Output out = decode(state_message(serial));
        ASSERT_EQ(out.events.size(), 1u);
        ASSERT_TRUE(out.events[0].is<CubeEvent::StateReport>());
        ASSERT_TRUE(out.commands.empty());
    }

    Gen4Decoder decoder;
    SmartCubeClock::time_point start = SmartCubeClock::time_point{} + 100s;
};

TEST_F(Gen4DecoderTest, MovesBeforeTheFirstStateAreIgnored) {
    const Gen4Output out = decode(move_message(5));
    EXPECT_TRUE(out.events.empty());
    EXPECT_TRUE(out.commands.empty());
    EXPECT_FALSE(decoder.synced);
    // Not even a bad record fails: nothing is looked at before the baseline.
    EXPECT_TRUE(decode_gen4(decoder, moves_message({MoveRecord{6, Face::R, 0, 0, 0x03}}), start));
}

TEST_F(Gen4DecoderTest, ConsecutiveTurnsComeOutOnceInSerialOrder) {
    baseline(10);
    // Four different bytes in the cube time would expose a wrong byte order; the message holds the
    // lowest byte first.
    const Gen4Output first = decode(moves_message({MoveRecord{11, Face::U, 1, 0x01020304}}), 5ms);
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0], CubeEvent(CubeEvent::Turn{0x01020304, start + 5ms, 1, Face::U, 11}));
    EXPECT_EQ(first.events[0].get_if<CubeEvent::Turn>()->move(),
              (Move{TurnAmount::CounterClockwise, Face::U}));

    // The zero padding after the single record reads as a type byte that is not a move, which ends
    // the message.
    EXPECT_EQ(turn_serials(decode(move_message(12, Face::D))), std::vector<std::uint8_t>{12});
    const Gen4Output third = decode(move_message(13, Face::B));
    ASSERT_EQ(third.events.size(), 1u);
    EXPECT_EQ(third.events[0].get_if<CubeEvent::Turn>()->face, Face::B);
    // A repeated record is dropped silently.
    const Gen4Output repeated = decode(move_message(13));
    // This 13 names R where the first one named B: the serial alone decides that it is a repeat.
    EXPECT_TRUE(repeated.events.empty());
    EXPECT_TRUE(repeated.commands.empty());
}

TEST_F(Gen4DecoderTest, EveryFaceCodeMapsToItsFace) {
    baseline(0);
    std::uint8_t serial = 0;
    for (std::uint8_t i = 0; i < 6; ++i) {
        const Face face{i};
        const Gen4Output out = decode(move_message(++serial, face));
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].get_if<CubeEvent::Turn>()->face, face) << face.letter();
    }
}

TEST_F(Gen4DecoderTest, SerialsWrapAround) {
    baseline(254);
    // Serials are one byte, so 0 follows 255 without a gap.
    EXPECT_EQ(turn_serials(decode(moves_message({{255}, {0}, {1}}))),
              (std::vector<std::uint8_t>{255, 0, 1}));
}

TEST_F(Gen4DecoderTest, AGapAsksForHistoryAndTheAnswerFillsIt) {
    baseline(10);
    const Gen4Output gap = decode(move_message(13, Face::F));
    // 11 and 12 are missing, so 13 is held back. The request starts at the odd serial 13 itself,
    // and its 4 entries reach down to 10.
    EXPECT_TRUE(gap.events.empty());
    EXPECT_EQ(gap.commands, std::vector<CubeCommand>{history_request(13, 4)});

    // Entries run from the newest serial down: 13 F, 12 L, 11 R, 10 D. Serial 10 is the baseline
    // and must not come out again, which leaves three events.
    const Gen4Output filled = decode(history_message(13, {{history_index(Face::F), 0},
                                                          {history_index(Face::L), 1},
                                                          {history_index(Face::R), 0},
                                                          {history_index(Face::D), 0}}));
    EXPECT_TRUE(filled.commands.empty());
    ASSERT_EQ(filled.events.size(), 3u);
    EXPECT_EQ(filled.events[0],
              CubeEvent(CubeEvent::Turn{std::nullopt, std::nullopt, 0, Face::R, 11}));
    EXPECT_EQ(filled.events[1],
              CubeEvent(CubeEvent::Turn{std::nullopt, std::nullopt, 1, Face::L, 12}));
    // 13 was pending already and keeps its own cube time and arrival.
    EXPECT_EQ(filled.events[2], CubeEvent(CubeEvent::Turn{1000, start, 0, Face::F, 13}));
    EXPECT_TRUE(decoder.pending.empty());
    EXPECT_EQ(decoder.last_serial, 13);
}

TEST_F(Gen4DecoderTest, HistoryRequestStartsOddAndAsksForAnEvenCount) {
    struct Case {
        std::uint8_t baseline, record, start, count;
    };
    // An even record starts the request one lower, and an odd distance is rounded up: 10 to 13 is
    // 3, so 4 entries, while 10 to 12 is 2, so 2 entries from 11. From 250 to 4, the 4 entries
    // from 3 cover serials 3 to 0.
    for (const Case c : {Case{10, 14, 13, 4}, Case{10, 13, 13, 4}, Case{10, 12, 11, 2},
                         Case{0, 2, 1, 2}, Case{250, 4, 3, 4},
                         // 256 entries would not fit the count byte: capped at 254.
                         Case{0, 255, 255, 254}}) {
        // The serial and the pending turn of the previous case would change the request, so each
        // case starts anew.
        decoder = Gen4Decoder{};
        baseline(c.baseline);
        EXPECT_EQ(decode(move_message(c.record)).commands,
                  std::vector<CubeCommand>{history_request(c.start, c.count)})
            << int{c.baseline} << " -> " << int{c.record};
    }
}

TEST_F(Gen4DecoderTest, ARecordAfterASerialGapEndsTheMessage) {
    baseline(10);
    // Inside one message, 13 after 11 is dropped, neither held nor asked about. As the first
    // record of a message it would be held as pending.
    const Gen4Output out = decode(moves_message({{11}, {13}}));
    EXPECT_EQ(turn_serials(out), std::vector<std::uint8_t>{11});
    EXPECT_TRUE(out.commands.empty());
    EXPECT_TRUE(decoder.pending.empty());
}

TEST_F(Gen4DecoderTest, MalformedFirstRecordFailsButALaterOneEndsTheMessage) {
    baseline(10);
    const Gen4Error error = fail(moves_message({MoveRecord{11, Face::R, 0, 0, 0x03}}));
    EXPECT_EQ(error.format(), "malformed move record (face code 3, direction 0)");
    // The direction field has two bits, so a 2 can arrive although only 0 and 1 are turns. The
    // error carries the raw face code, 0x20 for R.
    EXPECT_EQ(fail(moves_message({MoveRecord{11, Face::R, 2}})),
              Gen4Error(Gen4Error::MalformedTurn{0x20, 2}));
    EXPECT_EQ(fail(moves_message({MoveRecord{11, Face::R, 0, 0, 0}})),
              Gen4Error(Gen4Error::MalformedTurn{0, 0}));

    // The failed messages left the last serial at 10, so 11 still follows on.
    const Gen4Output out =
        decode(moves_message({MoveRecord{11}, MoveRecord{12, Face::R, 0, 0, 0x03}}));
    EXPECT_EQ(turn_serials(out), std::vector<std::uint8_t>{11});
    // A record whose type byte is not a move also ends the message.
    const Gen4Output typed =
        decode(moves_message({MoveRecord{12}, MoveRecord{13, Face::R, 0, 0, 0xFFFF, 0x02}}));
    EXPECT_EQ(turn_serials(typed), std::vector<std::uint8_t>{12});
}

TEST_F(Gen4DecoderTest, AnOpenGapRepeatsItsRequestUntilItAsksForTheState) {
    baseline(10);
    // The oldest pending turn stays 12 and the last serial stays 10, a distance of 2, so the
    // request is the same however many turns queue up.
    for (std::uint8_t s = 12; s < 28; ++s) {  // 16 turns behind the gap at 11
        const Gen4Output out = decode(move_message(s));
        EXPECT_TRUE(out.events.empty());
        EXPECT_EQ(out.commands, std::vector<CubeCommand>{history_request(11, 2)}) << int{s};
    }
    // The seventeenth pending turn is the first that also asks for the cube state, after the
    // history request.
    const Gen4Output seventeenth = decode(move_message(28));
    EXPECT_EQ(seventeenth.commands,
              (std::vector<CubeCommand>{history_request(11, 2), state_request()}));
    EXPECT_TRUE(decoder.awaiting_state);
    EXPECT_TRUE(decode(move_message(29)).commands.empty());

    // Turns beyond the state the cube reports stay.
    decode(move_message(41));
    decode(move_message(42));
    const CubieCube cube =
        CubieCube::from_moves(std::vector<Move>{{TurnAmount::Clockwise, Face::R}});
    const Gen4Output resynced = decode(state_message(40, cube));
    // The state at 40 covers the pending 12 to 29, which are discarded. 41 and 42 follow it
    // directly and come out after the Resynced event, whose last number is the distance 40 - 10 =
    // 30.
    ASSERT_EQ(resynced.events.size(), 3u);
    EXPECT_EQ(resynced.events[0], CubeEvent(CubeEvent::Resynced{cube, 40, 30}));
    EXPECT_EQ(turn_serials(resynced), (std::vector<std::uint8_t>{41, 42}));
    EXPECT_TRUE(resynced.commands.empty());
    EXPECT_FALSE(decoder.awaiting_state);
    EXPECT_TRUE(decoder.pending.empty());
}

TEST_F(Gen4DecoderTest, AZeroSerialStateDoesNotEndTheWait) {
    baseline(10);
    for (std::uint8_t s = 12; s <= 28; ++s)
        decode(move_message(s));
    ASSERT_TRUE(decoder.awaiting_state);
    // With both serial bytes zero the cube is still reported, but the wait goes on.
    const Gen4Output zero = decode(state_message(0), 2s);
    ASSERT_EQ(zero.events.size(), 1u);
    EXPECT_TRUE(zero.events[0].is<CubeEvent::StateReport>());
    EXPECT_TRUE(zero.commands.empty());
    EXPECT_TRUE(decoder.awaiting_state);
    // The second byte of the serial counts for "not zero".
    const Gen4Output answer = decode(state_message(0, CubieCube::solved(), 1), 2s);
    ASSERT_FALSE(answer.events.empty());
    // Distances count modulo 256: from 10 to 0 is 0 - 10 + 256 = 246.
    EXPECT_EQ(answer.events[0], CubeEvent(CubeEvent::Resynced{CubieCube::solved(), 0, 246}));
    // 12..28 lie ahead of 0 and stay behind a new gap, so the decoder asks again.
    EXPECT_EQ(decoder.pending.size(), 17u);
    // From the new serial 0 to the oldest pending turn 12 the distance is 12, so the request
    // starts at 11 and asks for 12 entries, down to 0. Seventeen pending turns are again enough
    // for a state request.
    EXPECT_EQ(answer.commands,
              (std::vector<CubeCommand>{history_request(11, 12), state_request()}));
}

TEST_F(Gen4DecoderTest, PendingTurnsStayBounded) {
    baseline(10);
    // Serial 11 never arrives, so nothing drains. The serials run from 12 to 211 and then start
    // again at 12.
    for (int i = 0; i < 300; ++i)
        decode(move_message(static_cast<std::uint8_t>(12 + i % 200)));
    EXPECT_EQ(decoder.pending.size(), Gen4Decoder::max_pending);
}

TEST_F(Gen4DecoderTest, LateStateAheadOfTheLastTurnAsksForHistory) {
    baseline(10);
    decode(move_message(11));
    struct Case {
        SmartCubeClock::duration after;
        bool asks;
    };
    // The limit is strict: 500 ms after the last turn is not yet late, 501 ms is.
    for (const Case c :
         {Case{400ms, false}, Case{500ms, false}, Case{501ms, true}, Case{600ms, true}}) {
        // A plain state report does not move the last serial, so the four cases can share one
        // decoder and see the same distance from 11 to 13.
        const Gen4Output out = decode(state_message(13), c.after);
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_TRUE(out.events[0].is<CubeEvent::StateReport>());
        // x = 14 -> start 13; d = 2 -> count 4.
        EXPECT_EQ(out.commands, c.asks ? std::vector<CubeCommand>{history_request(13, 4)}
                                       : std::vector<CubeCommand>{})
            << std::chrono::duration_cast<std::chrono::milliseconds>(c.after).count();
    }
    // The answer, with nothing pending, takes what the cube has mentioned since.
    const Gen4Output filled = decode(history_message(13, {{history_index(Face::U), 0},
                                                          {history_index(Face::U), 0},
                                                          {history_index(Face::R), 0},
                                                          {history_index(Face::R), 0}}));
    // The entries stand for 13, 12, 11 and 10; the last two are not ahead of serial 11 and are
    // dropped.
    EXPECT_EQ(turn_serials(filled), (std::vector<std::uint8_t>{12, 13}));
}

TEST_F(Gen4DecoderTest, StateWithTheLastSerialOrAZeroSerialAsksForNothing) {
    baseline(10);
    decode(move_message(11));
    // Both states come 2 s after the turn, past the 500 ms limit, so only their serials keep the
    // decoder from asking.
    EXPECT_TRUE(decode(state_message(11), 2s).commands.empty());
    EXPECT_TRUE(decode(state_message(0), 2s).commands.empty());
}

TEST_F(Gen4DecoderTest, HistoryIsIgnoredWithoutABaselineAndChecksItsBounds) {
    EXPECT_TRUE(decode(history_message(13, {{1, 0}, {1, 0}})).events.empty());
    EXPECT_TRUE(decoder.pending.empty());

    baseline(10);
    decode(move_message(14));
    // L claims 20 entries; the ones within the message are kept, then the message fails.
    Bytes message = history_message(14, {{1, 0}, {5, 1}});
    // The length counts the serial byte and then two entries per byte: (11 - 1) * 2 = 20.
    message[1] = 11;
    message.resize(4);  // bytes 3: entries 0 and 1
    EXPECT_EQ(fail(message).format(),
              "malformed message: message too short: bits 32..35 asked, 32 bits there");
    // Entry 0 is 14, pending already, and entry 1 is 13, added before the read at bit 32 failed. A
    // failing history message can thus still change the decoder.
    ASSERT_EQ(decoder.pending.size(), 2u);
    EXPECT_EQ(decoder.pending.front().serial, 13);
    // Empty entries are skipped.
    const Gen4Output out = decode(history_message(13, {{7, 0}, {5, 0}, {1, 0}}));
    // An empty entry still uses up its serial: 13 is skipped, and the next two entries are 12 and
    // 11, which closes the gap up to 14.
    EXPECT_EQ(turn_serials(out), (std::vector<std::uint8_t>{11, 12, 13, 14}));
}

TEST_F(Gen4DecoderTest, StateReportsDecodeIntoCheckedCubes) {
    const CubieCube scrambled = CubieCube::from_moves(*parse_moves("R U2 F' L D B2 R' U F2 D'"));
    // A message carries 7 corners and 11 edges. The last piece of each kind is derived from the
    // others, so equality checks that step too.
    EXPECT_EQ(decode_cube_state(state_message(1, scrambled)), scrambled);
    EXPECT_EQ(decode_cube_state(state_message(1)), CubieCube::solved());

    const Gen4Output out = decode(state_message(9, scrambled));
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(out.events[0], CubeEvent(CubeEvent::StateReport{scrambled, 9}));
    EXPECT_TRUE(decoder.synced);
    EXPECT_EQ(decoder.last_serial, 9);
}

TEST_F(Gen4DecoderTest, BadCubeStatesFail) {
    // Two corners 7 at the start: the sum exceeds 28, the cube is reported as read so far.
    CubieCube doubled = CubieCube::solved();
    // Only the first seven corners are sent. Five 7s and two 0s add up to 35, above the 28 that
    // corners 0 to 7 make, so no eighth corner can be derived.
    doubled.cp = {7, 7, 7, 7, 7, 0, 0, 7};
    const auto too_large = decode_cube_state(state_message(1, doubled));
    ASSERT_FALSE(too_large);
    CubieCube read = doubled;
    read.cp[7] = 7;
    EXPECT_EQ(too_large.error(), Gen4Error(Gen4Error::MalformedState{read}));

    // The sums fit but a corner is there twice.
    CubieCube twice = CubieCube::solved();
    // 1 + 1 + 2 + 3 + 4 + 5 + 6 = 22, so the eighth corner comes out as 28 - 22 = 6, and 6 is
    // there twice as well.
    twice.cp = {1, 1, 2, 3, 4, 5, 6, 7};
    const auto duplicate = decode_cube_state(state_message(1, twice));
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(
        duplicate.error().format(),
        "malformed cube state: CubieCube { cp: [1, 1, 2, 3, 4, 5, 6, 6], co: [0, 0, 0, 0, 0, 0, 0, "
        "0], ep: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], eo: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0] "
        "}");

    // A twist of 3 is no twist.
    Bytes bad = state_message(1);
    // Byte 6 holds bits 48 to 55, highest first, so bits 53 and 54 have the values 4 and 2;
    // setting both makes the twist 3.
    bad[6] |= 0x03 << 1;  // co[0] at bits 53..54
    EXPECT_FALSE(decode_cube_state(bad));

    // A failing first state still sets the baseline.
    EXPECT_FALSE(decode_gen4(decoder, state_message(7, twice), start));
    EXPECT_TRUE(decoder.synced);
    EXPECT_EQ(decoder.last_serial, 7);

    Bytes short_state = state_message(1);
    // 14 bytes are 112 bits. The eleventh edge spans 69 + 4 * 10 = 109 to 113, one bit too far.
    short_state.resize(14);
    EXPECT_EQ(decode_cube_state(short_state).error(),
              Gen4Error(Gen4Error::Malformed{BitsError{109, 113, 112}}));
}

TEST_F(Gen4DecoderTest, ShortMessagesAreMalformed) {
    EXPECT_EQ(fail({}).format(),
              "malformed message: message too short: bits 0..8 asked, 0 bits there");
    EXPECT_EQ(fail({0xEF}).format(),
              "malformed message: message too short: bits 8..16 asked, 8 bits there");
}

TEST_F(Gen4DecoderTest, BatteryIsCappedAndBoundsChecked) {
    struct Case {
        std::uint8_t level, expected;
    };
    for (const Case c :
         {Case{0, 0}, Case{57, 57}, Case{100, 100}, Case{101, 100}, Case{0xFF, 100}}) {
        // The level is the byte at 1 + length, so length 2 puts it at byte 3.
        const Gen4Output out = decode({0xEF, 0x02, 0x00, c.level});
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0], CubeEvent(CubeEvent::Battery{c.expected}));
    }
    // Length 4 moves the level to byte 5, bits 40 to 48, past the 32 bits there.
    EXPECT_EQ(fail({0xEF, 0x04, 0x00, 0x50}),
              Gen4Error(Gen4Error::Malformed{BitsError{40, 48, 32}}));
}

TEST_F(Gen4DecoderTest, GyroQuaternionAndVelocity) {
    // Components are sign and magnitude, not two's complement: the top bit is the sign and the
    // other 15 bits are divided by 32767. FFFF is therefore -1, and 8000 is negative zero.
    const Gen4Output out = decode(
        {0xEC, 0x0C, 0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x40, 0x00, 0xF7, 0x80, 0x00, 0x00});
    ASSERT_EQ(out.events.size(), 1u);
    const auto* gyro = out.events[0].get_if<CubeEvent::Gyro>();
    ASSERT_NE(gyro, nullptr);
    EXPECT_EQ(gyro->w, 1.0f);
    EXPECT_EQ(gyro->x, -1.0f);
    EXPECT_EQ(gyro->y, 0.0f);
    EXPECT_TRUE(std::signbit(gyro->y));
    EXPECT_FLOAT_EQ(gyro->z, 16384.0f / 32767.0f);
    // Velocities are four-bit fields of the same form: F is -7, 7 is 7, and 8 is zero with its
    // sign bit set.
    EXPECT_EQ(gyro->velocity_x, -7);
    EXPECT_EQ(gyro->velocity_y, 7);
    EXPECT_EQ(gyro->velocity_z, 0);
    // Eleven bytes hold the first two velocities but not the third.
    EXPECT_FALSE(decode_gen4(
        decoder, Bytes{0xEC, 0x0C, 0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x40, 0x00, 0xF7}, start));
}

TEST_F(Gen4DecoderTest, HardwareInfoOnceAllFourTextsAreKnown) {
    // The year comes low byte first, 0x07E7 = 2023, and 0x11 is day 17.
    const Bytes date{0xFA, 0x06, 0x00, 0xE7, 0x07, 0x05, 0x11};
    // Each byte becomes one code point, so E9 turns into the UTF-8 bytes C3 A9. The length 5 is
    // one more than the four characters.
    const Bytes name{0xFC, 0x05, 0x00, 0x47, 0x41, 0x4E, 0xE9};
    // A version byte is two four-bit numbers, each printed in decimal: 0x21 is 2.1 and 0x1F is
    // 1.15.
    const Bytes software{0xFD, 0x02, 0x00, 0x21};
    const Bytes hardware{0xFE, 0x02, 0x00, 0x1F};
    // The event comes with whichever answer fills the last empty slot; the second round below uses
    // a different order.
    EXPECT_TRUE(decode(hardware).events.empty());
    EXPECT_TRUE(decode(name).events.empty());
    EXPECT_TRUE(decode(date).events.empty());
    const CubeEvent info = CubeEvent::HardwareInfo{"GAN\xC3\xA9", "2.1", "1.15", "2023-05-17"};
    EXPECT_EQ(decode(software).events, std::vector<CubeEvent>{info});
    // Each later answer gives the texts again.
    EXPECT_EQ(decode(software).events, std::vector<CubeEvent>{info});

    // A hardware request empties the slots: nothing until all four came again.
    EXPECT_EQ(CubeRequest(CubeRequest::RequestHardware).bytes(decoder),
              (CubeCommand{0xdf, 0x03, 0x00, 0x00, 0x00}));
    // Building the request's bytes clears these slots as a side effect, so texts from before it
    // cannot complete a new set.
    EXPECT_FALSE(decoder.name || decoder.software_version || decoder.hardware_version ||
                 decoder.product_date);
    EXPECT_TRUE(decode(software).events.empty());
    EXPECT_TRUE(decode(hardware).events.empty());
    EXPECT_TRUE(decode(name).events.empty());
    EXPECT_EQ(decode(date).events, std::vector<CubeEvent>{info});
}

TEST_F(Gen4DecoderTest, HardwareTextsAreBoundsCheckedAndKeepTheOldTextOnFailure) {
    decode({0xFC, 0x03, 0x00, 0x4D, 0x47});
    EXPECT_EQ(decoder.name, "MG");
    // Length 9 means eight characters from byte 3 on, and the second is already missing. A text
    // replaces the old one only when it was read in full.
    EXPECT_EQ(fail({0xFC, 0x09, 0x00, 0x41}).format(),
              "malformed message: message too short: bits 32..40 asked, 32 bits there");
    EXPECT_EQ(decoder.name, "MG");
    decode({0xFC, 0x00, 0x00});
    EXPECT_EQ(decoder.name, "");
    EXPECT_FALSE(decode_gen4(decoder, Bytes{0xFA, 0x06, 0x00, 0xE7, 0x07, 0x05}, start));
    EXPECT_EQ(decoder.product_date, std::nullopt);
    decode({0xFA, 0x06, 0x00, 0x09, 0x00, 0x01, 0x02});
    EXPECT_EQ(decoder.product_date, "0009-01-02");
}

TEST_F(Gen4DecoderTest, DisconnectNoticeAndOtherTypes) {
    EXPECT_EQ(decode({0xEA, 0x00}).events, std::vector<CubeEvent>{CubeEvent::Disconnecting{}});
    // Other types are no error; they just give no events and no commands.
    for (std::uint8_t type : {0x00, 0x02, 0xFB, 0xFF}) {
        const Gen4Output out = decode({type, 0x00});
        EXPECT_TRUE(out.events.empty() && out.commands.empty()) << int{type};
    }
}

}  // namespace
}  // namespace tarvolen
