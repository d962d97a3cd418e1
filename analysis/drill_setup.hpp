#pragma once
// Setting a case up before a drill: the turns that put a random instance of the case on the
// cube, held with the cross face down.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/drill_case.hpp"
#include "cube-core/move.hpp"
#include "cube-core/orientation.hpp"

namespace tarvolen {

struct Algorithm;
struct CubieCube;
class Rng;

struct DrillSetup {
    Moves moves;  // named by the cube's own faces
    Case drill_case;
    Orientation orientation;  // the drill's hold: cross face down
    bool relative = false;    // true: done from the current state; false: from the solved cube

    // `pre` U turns, the permutation `pll` (OLL cases only), the case, `post` U turns.
    static DrillSetup for_last_layer(const Case& drill_case, Face cross_face, std::uint8_t post,
                                     std::optional<std::pair<std::string_view, std::uint8_t>> pll);
    static DrillSetup for_cross(const Case& drill_case, Face cross_face, Moves moves);
};

// The first orientation that puts `face` down with F in front (U in front for F and B).
Orientation orientation_with_face_down(Face face);
// No turn, U, U2 or U' (count 0..3) of the face that is up in `orientation`.
Moves u_turn_moves(std::uint8_t count, const Orientation& orientation);
// The face turns that undo `algorithm` performed in `orientation`.
Moves undo_moves(const Algorithm& algorithm, const Orientation& orientation);

// A random setup of `drill_case`; the current state matters only for crosses, whose turns are
// drawn until the cross needs exactly the case's number of moves.
DrillSetup drill_setup(Rng& rng, const Case& drill_case, Face cross_face, const CubieCube& current);

}  // namespace tarvolen
