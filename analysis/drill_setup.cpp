/*
 * Builds the turns that put a drill case on a cube. drill_setup draws the random parts and then
 * takes one of two routes. An OLL or PLL case goes through for_last_layer, which starts from the
 * solved cube and chains the undone book algorithms, while a cross is found by trying random turn
 * sequences from the current state until one fits. On both routes the work is done in a hold with
 * the cross face down, and the resulting turns are named by the cube's own faces.
 */
#include "analysis/drill_setup.hpp"

#include <fmt/format.h>

#include <array>

#include "analysis/cross_table.hpp"
#include "analysis/rng.hpp"
#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

void append(Moves& to, const Moves& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// The front face may not share an axis with the face that is down, so F and B take U in front.
// Fixing both faces leaves a single hold.
Orientation orientation_with_face_down(Face face) {
    const Face front = (face == Face::F || face == Face::B) ? Face::U : Face::F;
    for (const Orientation& o : Orientation::all())
        if (o.rotate_face(Face::D) == face && o.rotate_face(Face::F) == front) return o;
    broken_invariant("any face can be down with a side face in front");
}

Moves u_turn_moves(std::uint8_t count, const Orientation& orientation) {
    static constexpr std::array<std::string_view, 4> texts{"", "U", "U2", "U'"};
    auto algorithm = Algorithm::parse(texts[count % 4]);
    if (!algorithm) broken_invariant("U turns parse");
    Orientation o = orientation;
    return algorithm->face_moves(o);
}

// The first run on a scratch cube serves only to learn the hold the algorithm ends in. Rotations
// inside it can change the hold, and reading the inverse from the starting hold would then name
// the wrong faces.
Moves undo_moves(const Algorithm& algorithm, const Orientation& orientation) {
    CubieCube cube = CubieCube::solved();
    Orientation end = orientation;
    algorithm.apply(cube, end);
    return algorithm.inverse().face_moves(end);
}

// Solving runs backwards through the parts: an adjustment cancels `post`, the book OLL cancels its
// own undoing, and the permutation set up before it is left as the PLL to come. That is why the
// permutation must be appended before the case. `pll` is ignored unless the case is an OLL.
DrillSetup DrillSetup::for_last_layer(
    const Case& drill_case, Face cross_face, std::uint8_t post,
    std::optional<std::pair<std::string_view, std::uint8_t>> pll) {
    const Orientation o = orientation_with_face_down(cross_face);
    Moves moves;
    if (drill_case.kind == CaseKind::Oll && pll) {
        append(moves, u_turn_moves(pll->second, o));
        auto perm = Case::pll(pll->first).book_algorithm();
        if (!perm) broken_invariant("a PLL has a book algorithm");
        append(moves, undo_moves(*perm, o));
    }
    auto book = drill_case.book_algorithm();
    if (!book) broken_invariant("a setup from solved undoes a book algorithm");
    append(moves, undo_moves(*book, o));
    append(moves, u_turn_moves(post, o));
    // Simplifying the joined list merges turns that meet where two parts touch, such as U followed
    // by U into U2.
    return DrillSetup{simplify_moves(moves), drill_case, o, false};
}

DrillSetup DrillSetup::for_cross(const Case& drill_case, Face cross_face, Moves moves) {
    return DrillSetup{std::move(moves), drill_case, orientation_with_face_down(cross_face), true};
}

DrillSetup drill_setup(Rng& rng, const Case& drill_case, Face cross_face,
                       const CubieCube& current) {
    // Drawn before the kind is known, so a cross uses up this draw too; moving it would change
    // what a given seed produces.
    const std::uint8_t post = rng.next_quarter();
    switch (drill_case.kind) {
        case CaseKind::Oll: {
            const std::vector<Case> plls = all_cases(CaseKind::Pll);
            // The upper bound is inclusive, so 21 PLLs give 22 equally likely outcomes. Index 21
            // names no PLL and leaves the last layer solved after the OLL, apart from a U turn.
            const std::uint32_t index = rng.uniform(0, static_cast<std::uint32_t>(plls.size()));
            std::optional<std::pair<std::string_view, std::uint8_t>> pll;
            if (index < plls.size()) pll.emplace(plls[index].perm_name, rng.next_quarter());
            return DrillSetup::for_last_layer(drill_case, cross_face, post, pll);
        }
        case CaseKind::Pll:
            return DrillSetup::for_last_layer(drill_case, cross_face, post, std::nullopt);
        case CaseKind::Cross:
            break;
    }

    const std::uint8_t n = drill_case.number;
    // The loop below ends only on an exact match, so a number that no cross has, such as 9, would
    // keep it running for ever.
    if (n < 1 || n > 8) broken_invariant(fmt::format("no cross needs {} moves", n));
    const Orientation o = orientation_with_face_down(cross_face);
    const CrossTable& table = CrossTable::shared();
    // Only the cross edges decide the distance, so the attempts turn the placement alone.
    const CrossPlacement start = CrossTable::placement(current.facelets_in(o));
    Moves moves;
    for (;;) {
        const std::uint32_t length = rng.uniform(8, 12);
        CrossPlacement t = start;
        moves.clear();
        std::optional<std::uint32_t> previous;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint32_t face = rng.uniform(0, 5);
            // Faces whose indices differ by 3 share an axis. After face 1, face 4 is allowed but 1
            // is not; after 4, both are refused. No turn can therefore merge with an earlier one
            // across its opposite face.
            while (previous && face <= *previous && face % 3 == *previous % 3)
                face = rng.uniform(0, 5);
            const std::uint32_t amount = rng.uniform(0, 2);
            t = table.after(t, static_cast<int>(face * 3 + amount));
            // The table works in the hold's frame with move indices 0..17 (face 4, amount 2 is
            // 14), while the recorded turn is translated to the cube's own face.
            moves.push_back(Move{TurnAmount{static_cast<std::uint8_t>(amount)},
                                 o.rotate_face(Face{static_cast<std::uint8_t>(face)})});
            previous = face;
        }
        if (table.distance_of(t) == n) break;
    }
    return DrillSetup::for_cross(drill_case, cross_face, std::move(moves));
}

}  // namespace tarvolen
