/*
 * Tracks how the cube is held and translates algorithms into turns of the fixed faces. An
 * orientation is a rotation matrix that takes a direction as the holder sees it to the cube's own
 * frame, where the centres never move. Each algorithm move first has its faces translated through
 * the current orientation, and only then does follow update that orientation, so the order of the
 * two steps matters. The rotations and the sticker geometry are tables built at compile time in
 * whole numbers, so they can be compared exactly.
 */
#include "cube-core/orientation.hpp"

#include <algorithm>
#include <optional>

#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

using Vec = std::array<int, 3>;
using Mat = std::array<std::int32_t, 9>;

// The axes: x points to R, y to U and z to F.
constexpr std::array<Vec, 6> face_direction{{
    {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1},
}};
// With the next table, the directions in which a face's columns and rows are numbered in the
// facelet string.
constexpr std::array<Vec, 6> face_right{{
    {1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0},
}};
constexpr std::array<Vec, 6> face_down_dir{{
    {0, 0, 1}, {0, -1, 0}, {0, -1, 0}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0},
}};
// Clockwise quarter turns about x, y and z, seen from the axis' tip.
constexpr std::array<Mat, 3> quarter{{
    {1, 0, 0, 0, 0, 1, 0, -1, 0},
    {0, 0, -1, 0, 1, 0, 1, 0, 0},
    {0, 1, 0, -1, 0, 0, 0, 0, 1},
}};

// Matrices are stored row by row; the product applies b first, then a.
constexpr Mat multiply(const Mat& a, const Mat& b) {
    Mat c{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            int sum = 0;
            for (int j = 0; j < 3; ++j) sum += a[3 * r + j] * b[3 * j + k];
            c[3 * r + k] = sum;
        }
    return c;
}

// For a rotation the transpose is also the inverse, which the code below relies on.
constexpr Mat transpose(const Mat& a) {
    return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

constexpr Vec rotated(const Mat& a, const Vec& v) {
    return {a[0] * v[0] + a[1] * v[1] + a[2] * v[2], a[3] * v[0] + a[4] * v[1] + a[5] * v[2],
            a[6] * v[0] + a[7] * v[1] + a[8] * v[2]};
}

constexpr std::optional<Face> face_of(const Vec& v) {
    for (std::uint8_t f = 0; f < 6; ++f)
        if (face_direction[f] == v) return Face{f};
    return std::nullopt;
}

Face face_with_direction(const Vec& v) {
    const auto face = face_of(v);
    if (!face) broken_invariant("an axis direction");
    return *face;
}

constexpr std::array<Orientation, 24> build_all() {
    std::array<Orientation, 24> list{};
    list[0] = Orientation::identity();
    int size = 1;
    // The list grows while it is walked: each orientation found is itself turned about x, y and z
    // until nothing new appears. The order of discovery is the numbering that index() returns, so
    // changing the axis order or the quarter turns would renumber it.
    for (int i = 0; i < size; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const Orientation next{multiply(list[i].m, transpose(quarter[axis]))};
            bool known = false;
            for (int j = 0; j < size; ++j) known = known || list[j] == next;
            if (!known && size < 24) list[size++] = next;
        }
    return list;
}

constexpr std::array<Orientation, 24> orientations = build_all();
// Pins the last entry, so a change that moves it fails to build.
static_assert(orientations[23] == Orientation{{0, 0, -1, -1, 0, 0, 0, 1, 0}});

struct Facelet {
    Vec position, direction;
};

constexpr std::array<Facelet, 54> facelet_geometry = [] {
    std::array<Facelet, 54> out{};
    for (int f = 0; f < 6; ++f)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                Facelet& g = out[9 * f + 3 * r + c];
                // Stickers lie 3 from the centre along their face's direction and at -2, 0 or 2
                // across it. Facelet 8, row 2 and column 2 of U, gets (2, 3, 2); its corner
                // neighbours 9 and 20 get (3, 2, 2) and (2, 2, 3).
                for (int k = 0; k < 3; ++k)
                    g.position[k] = 3 * face_direction[f][k] +
                                    2 * ((c - 1) * face_right[f][k] + (r - 1) * face_down_dir[f][k]);
                g.direction = face_direction[f];
            }
    return out;
}();

}  // namespace

const std::array<Orientation, 24>& Orientation::all() { return orientations; }

Orientation Orientation::face_down(Face f) {
    // Several orientations share a bottom face; the one with the lowest index wins, so D gives the
    // identity.
    for (const Orientation& o : orientations)
        if (o.rotate_face(Face::D) == f) return o;
    broken_invariant("an axis direction");
}

int Orientation::index() const {
    const auto at = std::find(orientations.begin(), orientations.end(), *this);
    ensure(at != orientations.end(), "an orientation is one of the 24 rotations");
    return static_cast<int>(at - orientations.begin());
}

// Takes a face as the holder names it and gives the cube's own face; unrotate_face goes the other
// way.
Face Orientation::rotate_face(Face face) const {
    return face_with_direction(rotated(m, face_direction[face.index % 6]));
}

Face Orientation::unrotate_face(Face face) const {
    return face_with_direction(rotated(transpose(m), face_direction[face.index % 6]));
}

void Orientation::turn(int axis, TurnAmount amount) {
    // Multiplying the inverse turn on the right sends a newly held direction to the old one first,
    // then to the cube. After x from the identity, the held U is the cube's F. A counter-clockwise
    // turn is three such steps.
    for (int i = 0; i < amount.quarter_turns(); ++i) m = multiply(m, transpose(quarter[axis % 3]));
}

CubieCube CubieCube::facelets_in(const Orientation& orientation) const {
    const std::string from = to_facelets();
    std::string to(54, ' ');
    for (int g = 0; g < 54; ++g) {
        // Finds the sticker of the cube that the holder sees at g.
        const Vec position = rotated(orientation.m, facelet_geometry[g].position);
        const Vec direction = rotated(orientation.m, facelet_geometry[g].direction);
        int source = 0;
        while (source < 54 && !(facelet_geometry[source].position == position &&
                                facelet_geometry[source].direction == direction))
            ++source;
        if (source == 54) broken_invariant("a facelet is there");
        const auto face = Face::from_letter(static_cast<unsigned char>(from[source]));
        if (!face) broken_invariant("facelets are faces");
        // The colour is renamed as well, so each centre shows its own face's letter again, as
        // from_facelets requires.
        to[g] = orientation.unrotate_face(*face).letter();
    }
    const auto state = from_facelets(to);
    // A state with a repeated cubie also stops here, so callers must pass one that holds each
    // cubie once.
    if (!state) broken_invariant("a turned cube is still a cube");
    return *state;
}

// Applying algorithms.

Moves AlgMove::face_moves(const Orientation& o) const {
    const auto rot = [&](Face f) { return o.rotate_face(f); };
    const TurnAmount a = amount, back = amount.inverse();
    switch (kind) {
        case AlgMoveKind::Face: return {Move{a, rot(Face{index})}};
        // A wide turn is the opposite face turned by the same amount plus a turn of the whole
        // cube: r is L, then x. The turn is left to follow().
        case AlgMoveKind::Wide: return {Move{a, rot(Face{index}.opposite())}};
        case AlgMoveKind::Slice:
            switch (index) {
                // The centres stay fixed, so a slice becomes its two outer faces turned against
                // each other: M is R L', then x' in follow().
                case 0: return {Move{a, rot(Face::R)}, Move{back, rot(Face::L)}};
                case 1: return {Move{a, rot(Face::U)}, Move{back, rot(Face::D)}};
                default: return {Move{a, rot(Face::B)}, Move{back, rot(Face::F)}};
            }
        case AlgMoveKind::Rotation: return {};
    }
    return {};
}

namespace {

// How a move turns the whole cube: a wide turn follows its face (U and D about y, R and L
// about x, F and B about z), a slice follows the slice, a rotation is itself.
void follow(const AlgMove& move, Orientation& orientation) {
    const TurnAmount a = move.amount, back = move.amount.inverse();
    switch (move.kind) {
        case AlgMoveKind::Face: break;
        case AlgMoveKind::Wide: {
            // D, L and B look along their axis from the far end, so their clockwise turn runs
            // backwards about it.
            constexpr int axis[6] = {1, 0, 2, 1, 0, 2};
            orientation.turn(axis[move.index % 6], move.index < 3 ? a : back);
            break;
        }
        case AlgMoveKind::Slice: orientation.turn(move.index % 3, move.index == 2 ? a : back); break;
        case AlgMoveKind::Rotation: orientation.turn(move.index % 3, a); break;
    }
}

}  // namespace

void AlgMove::apply(CubieCube& cube, Orientation& orientation) const {
    // Must come before follow(), because the move's faces are named in the orientation held before
    // it.
    cube.apply_moves(face_moves(orientation));
    follow(*this, orientation);
}

void Algorithm::apply(CubieCube& cube, Orientation& orientation) const {
    for (const AlgMove& move : moves) move.apply(cube, orientation);
}

Moves Algorithm::face_moves(Orientation& orientation) const {
    Moves out;
    for (const AlgMove& move : moves) {
        const Moves turns = move.face_moves(orientation);
        out.insert(out.end(), turns.begin(), turns.end());
        // Later moves see the new orientation: in x U the x adds no turn, but U then comes out as
        // F.
        follow(move, orientation);
    }
    return out;
}

Moves Algorithm::face_moves() const {
    Orientation orientation = Orientation::identity();
    return face_moves(orientation);
}

CubieCube Algorithm::setup_state() const {
    CubieCube cube = CubieCube::solved();
    Orientation orientation = Orientation::identity();
    // Run only for the orientation in which the algorithm ends; this cube is then dropped.
    apply(cube, orientation);
    CubieCube setup = CubieCube::solved();
    // The inverse has to start from that end orientation. For x U it is U' x', and U' held after x
    // is F', which the algorithm's F undoes; from the identity it would wrongly give U'.
    inverse().apply(setup, orientation);
    return setup;
}

}  // namespace tarvolen
