/*
 * Formats a theme handle's three numbers as one line of text, which the stream operator reuses
 * unchanged.
 */
#include "vorla-ui/theme_id.hpp"

#include <fmt/format.h>

#include <ostream>

namespace vorla {

std::string to_string(ThemeId id) {
    return fmt::format("ThemeId {{ ui: {}, slot: {}, generation: {} }}", id.ui, id.slot,
                       id.generation);
}

std::ostream& operator<<(std::ostream& out, ThemeId id) {
    return out << to_string(id);
}

}  // namespace vorla
