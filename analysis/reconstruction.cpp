/*
 * Cuts a timed solve into steps. analyse replays the turns into a list of states, chooses the
 * cross face from them, and turns the goal boundaries into consecutive Step records; it then names
 * the OLL and PLL from the states where F2L and OLL end. The timing methods work only from the
 * times stored in those records.
 */
#include "analysis/reconstruction.hpp"

#include "analysis/cfop_goals.hpp"
#include "cube-core/orientation.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {

std::string StepKind::label(std::uint8_t pair) const {
    switch (code) {
        case 0:
            return "Cross";
        case 1:
            return "F2L " + std::to_string(pair);
        case 2:
            return "OLL";
        default:
            return "PLL";
    }
}

// The subtraction is unsigned, so it relies on move times that never go backwards. A previous turn
// at 1200 ms and a first turn at 1750 ms give 550.
std::uint32_t Step::recognition_ms() const {
    return first_ms ? *first_ms - prev_end_ms : 0;
}

std::uint32_t Step::execution_ms() const {
    return first_ms ? end_ms - *first_ms : 0;
}

// A step with one turn starts and ends at the same time, so it has no rate. Eight merged moves
// over 2000 ms give 4.0.
std::optional<double> Step::turns_per_second() const {
    const std::uint32_t ms = execution_ms();
    if (moves.empty() || ms == 0) return std::nullopt;
    return double(moves.size()) / (ms / 1000.0);
}

std::optional<Reconstruction> Reconstruction::analyse(const CubieCube& start,
                                                      std::span<const TimedMove> moves) {
    // states[i] is the cube after the first i moves, so there is one more state than moves and a
    // boundary index fits both lists.
    std::vector<CubieCube> states;
    states.reserve(moves.size() + 1);
    states.push_back(start);
    for (const TimedMove& m : moves) {
        CubieCube next = states.back();
        next.apply_move(m.move);
        states.push_back(next);
    }

    std::array<CrossFaceKey, Face::count> keys;
    for (std::uint8_t f = 0; f < Face::count; ++f)
        keys[f] = CrossFaceKey::of(states, CrossPieces::of(Face{f}));
    const Face face = choose_cross_face(keys);

    const std::vector<std::size_t> boundaries = step_boundaries(start, states, face);
    if (boundaries.empty()) return std::nullopt;

    Reconstruction r{face, {}, std::nullopt, std::nullopt};
    r.steps.reserve(boundaries.size());
    // Kind and pair number are looked up by boundary position, so boundaries must come in solve
    // order and number at most seven; an unfinished solve uses just the front of both arrays.
    constexpr std::array<StepKind, 7> kinds{StepKind::Cross,   StepKind::F2lPair, StepKind::F2lPair,
                                            StepKind::F2lPair, StepKind::F2lPair, StepKind::Oll,
                                            StepKind::Pll};
    constexpr std::array<std::uint8_t, 7> pairs{0, 1, 2, 3, 4, 0, 0};
    Moves turns;
    std::size_t p = 0;
    // Each step covers moves p to s - 1. With boundaries 6, 14, 14 the third step is empty: it has
    // no first time, and its previous end and end are both the time of move 13. A boundary of 0
    // gives zero times.
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
        const std::size_t s = boundaries[b];
        turns.clear();
        for (std::size_t i = p; i < s; ++i)
            turns.push_back(moves[i].move);
        Step step;
        step.moves = simplify_moves(turns);
        step.first_ms = p < s ? std::optional(moves[p].ms) : std::nullopt;
        step.start = p;
        step.end = s;
        step.prev_end_ms = p > 0 ? moves[p - 1].ms : 0;
        step.end_ms = s > 0 ? moves[s - 1].ms : 0;
        step.kind = kinds[b];
        step.pair = pairs[b];
        r.steps.push_back(std::move(step));
        p = s;
    }

    // Recognition expects the cross on D, so the states are re-expressed in a hold with the chosen
    // face down.
    const Orientation down = Orientation::face_down(face);
    if (const Step* f2l = r.step(StepKind::F2lPair, 4))
        r.oll = OllCase::recognise(states[f2l->end].facelets_in(down));
    if (const Step* oll = r.step(StepKind::Oll))
        r.pll = PllCase::recognise(states[oll->end].facelets_in(down));
    return r;
}

// `pair` counts only for F2L pairs. The pointer refers into `steps` and is invalid once that
// vector reallocates.
const Step* Reconstruction::step(StepKind kind, std::uint8_t pair) const {
    for (const Step& s : steps)
        if (s.kind == kind && (kind != StepKind::F2lPair || s.pair == pair)) return &s;
    return nullptr;
}

// Measured between the last turns of the two steps, so the pause before the first pair is
// included: 2100 ms and 9600 ms give 7500.
std::optional<std::uint32_t> Reconstruction::f2l_ms() const {
    const Step* cross = step(StepKind::Cross);
    const Step* f2l = step(StepKind::F2lPair, 4);
    if (!cross || !f2l) return std::nullopt;
    return f2l->end_ms - cross->end_ms;
}

}  // namespace tarvolen
