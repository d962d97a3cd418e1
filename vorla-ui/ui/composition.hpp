#pragma once
// An input-method composition in layout: the one that the focused text input shows, and the
// record of a text input whose laid-out text shows one. A multi-line input shows it in its
// caret's line of the buffer only, never in the field text; the record keeps that line's
// own text so that the next measure can put it back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct CompositionRecord {
    // The input method's cursor range within the composition.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor;
    SecretString text;  // a copy of the composition, zero-filled when released
    // The caret line's own text before the composition; none for a single-line input.
    std::optional<std::string> line_text;
    std::uint64_t offset = 0;  // insertion offset in the field text
    std::uint64_t line = 0;
    std::uint64_t column = 0;  // insertion offset within the line
    std::uint64_t revision = 0;
    std::uint64_t counter = 0;
};

// What the layout pass hands the measure: the focused text input's composition, inserted at
// a character boundary of its text.
struct CompositionForLayout {
    WidgetId widget;
    std::string_view text;
    std::uint64_t offset = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor;
    std::uint64_t counter = 0;
};

// The text with the composition inserted at `offset` (a character boundary), each line feed
// and carriage return of the composition shown as a space.
std::string splice_composition(std::string_view text, std::string_view composition,
                               std::uint64_t offset);

}  // namespace vorla
