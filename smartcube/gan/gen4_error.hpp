#pragma once
// Why one generation-4 message could not be decoded.

#include <cstdint>
#include <string>
#include <variant>

#include "cube-core/cubie_cube.hpp"
#include "smartcube/gan/bit_reader.hpp"

namespace tarvolen {

struct Gen4Error {
    // A field lies beyond the end of the message.
    struct Malformed {
        BitsError bits;
        friend bool operator==(const Malformed&, const Malformed&) = default;
    };
    // The first move record has a face code without exactly one bit set, or direction 2 or 3.
    struct MalformedTurn {
        std::uint32_t face_code = 0;
        std::uint32_t direction = 0;
        friend bool operator==(const MalformedTurn&, const MalformedTurn&) = default;
    };
    // A reported cube state whose pieces do not add up to a cube.
    struct MalformedState {
        CubieCube cube;
        friend bool operator==(const MalformedState&, const MalformedState&) = default;
    };

    std::variant<Malformed, MalformedTurn, MalformedState> kind;

    Gen4Error(Malformed k) : kind(k) {}
    Gen4Error(MalformedTurn k) : kind(k) {}
    Gen4Error(MalformedState k) : kind(k) {}

    std::string format() const;
    friend bool operator==(const Gen4Error&, const Gen4Error&) = default;
};

// The cube as "CubieCube { cp: [..], co: [..], ep: [..], eo: [..] }".
std::string cubie_cube_debug_text(const CubieCube& cube);

}  // namespace tarvolen
