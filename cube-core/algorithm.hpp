#pragma once
// Algorithm notation: face, wide and slice turns, whole-cube rotations, and groups with
// repeat counts, which reading expands so an Algorithm is always flat.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cube-core/move.hpp"

namespace tarvolen {

struct CubieCube;
struct Orientation;

enum class AlgMoveKind : std::uint8_t { Face = 0, Wide = 1, Slice = 2, Rotation = 3 };

struct AlgMove {
    TurnAmount amount;
    AlgMoveKind kind;
    // Face and wide turns: the face; slices: 0 M, 1 E, 2 S; rotations: 0 x, 1 y, 2 z.
    std::uint8_t index;

    std::string format() const;
    // The face turns of this move when the cube is held in `orientation` (none, one or two).
    Moves face_moves(const Orientation& orientation) const;
    // Applies the move's face turns to `cube`, then turns `orientation`.
    void apply(CubieCube& cube, Orientation& orientation) const;

    friend constexpr bool operator==(AlgMove, AlgMove) = default;
};

struct ParseAlgorithmError {
    std::string text;      // the whole input
    std::size_t position;  // byte offset
    std::string_view reason;

    std::string format() const;
};

struct Algorithm {
    std::vector<AlgMove> moves;

    static std::expected<Algorithm, ParseAlgorithmError> parse(std::string_view text);
    // The moves' texts separated by single spaces (the flat form: wide turns in lower case).
    std::string format() const;
    // Reversed, each amount inverted.
    Algorithm inverse() const;

    void apply(CubieCube& cube, Orientation& orientation) const;
    // All face turns in order; `orientation` ends where the algorithm leaves the cube.
    Moves face_moves(Orientation& orientation) const;
    Moves face_moves() const;
    // The state from which the algorithm, started in the identity orientation, solves the cube.
    CubieCube setup_state() const;

    friend bool operator==(const Algorithm&, const Algorithm&) = default;
};

}  // namespace tarvolen
