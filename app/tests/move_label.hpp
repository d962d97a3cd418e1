#pragma once
// One label of a page's row of moves, as a test reads it: its text, colour and weight.

#include <cstdint>
#include <string>

#include "vorla-ui/palette.hpp"

namespace tarvolen::testing {

struct MoveLabel {
    std::string text;
    vorla::Rgba color;
    std::uint16_t weight;
    bool operator==(const MoveLabel&) const = default;
};

}  // namespace tarvolen::testing
