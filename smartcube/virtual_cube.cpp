/*
 * Turns a face move into smart-cube events: one cube time is worked out for the whole move, then
 * each quarter steps the serial, turns the held cube and adds an event.
 */
#include "smartcube/virtual_cube.hpp"

namespace tarvolen {

std::vector<CubeEvent> VirtualCube::turn(TurnAmount amount, Face face,
                                         SmartCubeClock::time_point now) {
    // The difference of two instants is never negative.
    const auto elapsed = now > start ? now - start : SmartCubeClock::duration::zero();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
    // Milliseconds modulo 2^32: 2.0005 s gives 2 * 1000 + 0 = 2000.
    const auto cube_time =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds.count()) * 1000u +
                                   static_cast<std::uint64_t>(nanoseconds.count()) / 1'000'000u);

    const bool counter = amount == TurnAmount::CounterClockwise;
    const int quarters = amount == TurnAmount::Half ? 2 : 1;
    std::vector<CubeEvent> events;
    for (int i = 0; i < quarters; ++i) {
        // Stepped before the event is built, so the event carries the serial after the turn.
        ++serial;
        cube.apply_move(counter ? TurnAmount::CounterClockwise : TurnAmount::Clockwise, face);
        events.push_back(CubeEvent::Turn{cube_time, now, static_cast<std::uint8_t>(counter ? 1 : 0),
                                         face, serial});
    }
    return events;
}

}  // namespace tarvolen
