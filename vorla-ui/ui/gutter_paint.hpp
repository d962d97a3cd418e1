#pragma once
// What the gutter and fold painting of a text input work out beside the paint list: the
// lines the gutter highlights (the carets' offsets, the main one first, turned into the
// indices of the lines that hold them) and the size of a collapsed fold's dots.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vorla-ui/ui/caret.hpp"

namespace vorla {

class FieldText;

// The main caret's offset when there is one, then every extra caret's head, in order.
void caret_positions(std::optional<std::uint64_t> main, std::span<const Caret> carets,
                     std::vector<std::uint64_t>& out);
// Each offset, clamped to the text and moved back onto a character boundary, replaced by
// the zero-based index of its line.
void positions_to_lines(std::vector<std::uint64_t>& offsets, const FieldText& text);

// The dots in a collapsed fold's pill: 0.18 of its height, never below 1.5 × the scale.
float fold_dot_diameter(float pill_height, float scale);

}  // namespace vorla
