/*
 * Checks that VirtualCube::turn gives the events a real cube's messages would decode to. Each call
 * steps the serial, updates the held cube and returns one event per quarter turn, so later checks
 * in a test build on earlier calls. The last test closes the loop by sending the same turns
 * through the generation-4 decoder.
 */
#include "smartcube/virtual_cube.hpp"

#include <gtest/gtest.h>

#include "smartcube/gan/gen4_decoder.hpp"
#include "smartcube/tests/gen4_messages.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

class VirtualCubeTest : public ::testing::Test {
  protected:
    SmartCubeClock::time_point start = SmartCubeClock::time_point{} + 50s;
    // Serial 41 is the one before the first turn, which therefore carries 42.
    VirtualCube cube{start, CubieCube::solved(), 41};
};

TEST_F(VirtualCubeTest, QuarterTurns) {
    EXPECT_EQ(cube.turn(TurnAmount::Clockwise, Face::R, start + 1500ms),
              (std::vector<CubeEvent>{CubeEvent::Turn{1500, start + 1500ms, 0, Face::R, 42}}));
    // Cube time is cut to whole milliseconds, 2000.5 to 2000, while the arrival keeps the full
    // instant.
    EXPECT_EQ(cube.turn(TurnAmount::CounterClockwise, Face::F, start + 2000500us),
              (std::vector<CubeEvent>{CubeEvent::Turn{2000, start + 2000500us, 1, Face::F, 43}}));
    CubieCube expected = CubieCube::solved();
    expected.apply_move(TurnAmount::Clockwise, Face::R);
    expected.apply_move(TurnAmount::CounterClockwise, Face::F);
    EXPECT_EQ(cube.cube, expected);
}

TEST_F(VirtualCubeTest, HalfTurnIsTwoClockwiseQuartersWithOneCubeTime) {
    const auto events = cube.turn(TurnAmount::Half, Face::U, start + 3s);
    EXPECT_EQ(events, (std::vector<CubeEvent>{CubeEvent::Turn{3000, start + 3s, 0, Face::U, 42},
                                              CubeEvent::Turn{3000, start + 3s, 0, Face::U, 43}}));
    CubieCube expected = CubieCube::solved();
    expected.apply_move(TurnAmount::Half, Face::U);
    EXPECT_EQ(cube.cube, expected);
}

TEST_F(VirtualCubeTest, SerialWrapsAndTimeNeverRunsBackwards) {
    for (int i = 0; i < 256; ++i)
        cube.turn(TurnAmount::Clockwise, Face::D, start);
    // 256 turns bring the one-byte serial back to 41, and as 64 times four quarters they also
    // leave the cube solved.
    EXPECT_EQ(cube.serial, 41);
    EXPECT_TRUE(cube.cube.is_solved());
    const auto before = cube.turn(TurnAmount::Clockwise, Face::D, start - 1s);
    // An instant before `start` counts as zero elapsed time.
    EXPECT_EQ(before[0].get_if<CubeEvent::Turn>()->cube_time, 0u);
    // Cube times count modulo 2^32 milliseconds.
    const auto late = cube.turn(TurnAmount::Clockwise, Face::D, start + 4294967296ms + 7ms);
    EXPECT_EQ(late[0].get_if<CubeEvent::Turn>()->cube_time, 7u);
}

TEST_F(VirtualCubeTest, TurnsMatchTheDecodersTurns) {
    // The same face turns typed and sent by a cube give the same moves in the same order.
    Gen4Decoder decoder;
    // The baseline must equal the virtual cube's serial 41, or the first record, 42, would not
    // follow on and would be held back.
    ASSERT_TRUE(decode_gen4(decoder, testing::state_message(41), start));
    const std::pair<TurnAmount, Face> typed[] = {{TurnAmount::Clockwise, Face::R},
                                                 {TurnAmount::CounterClockwise, Face::U},
                                                 {TurnAmount::Half, Face::L}};
    std::vector<testing::MoveRecord> records;
    std::vector<CubeEvent> virtual_turns;
    for (const auto& [amount, face] : typed) {
        for (const CubeEvent& e : cube.turn(amount, face, start + 2s)) {
            const auto& t = *e.get_if<CubeEvent::Turn>();
            // The half turn adds two records, so the message holds serials 42 to 45 without a gap.
            records.push_back({t.serial, t.face, t.direction, *t.cube_time});
            virtual_turns.push_back(e);
        }
    }
    // The arrival is part of the comparison, so the decoder gets the same instant as the virtual
    // turns.
    const auto decoded = decode_gen4(decoder, testing::moves_message(records), start + 2s);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->events, virtual_turns);
}

}  // namespace
}  // namespace tarvolen
