#pragma once
// ThemeId: a generation-checked handle of a theme in one Ui's theme table.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vorla {

struct ThemeId {
    // The id of the Ui whose theme table the handle points into; 0 means none, since no Ui
    // has id 0.
    std::uint32_t ui = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    static constexpr ThemeId none() { return ThemeId{}; }
    constexpr bool is_none() const { return ui == 0; }

    constexpr bool operator==(const ThemeId&) const = default;
};

// "ThemeId { ui: 1, slot: 0, generation: 1 }".
std::string to_string(ThemeId id);
std::ostream& operator<<(std::ostream& out, ThemeId id);

}  // namespace vorla
