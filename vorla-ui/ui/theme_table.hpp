#pragma once
// ThemeTable: the themes registered in a Ui, addressed by ThemeId. Nothing registers themes
// yet, so the table stays empty and no ThemeId is good in it.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/theme_id.hpp"

namespace vorla {

class ThemeTable {
  public:
    explicit ThemeTable(std::uint32_t ui_id) : ui_id_(ui_id) {}

    // The theme of a good id: this Ui's, in range, occupied, same generation.
    const Theme* find(ThemeId id) const {
        if (id.ui != ui_id_ || id.slot >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.slot];
        return slot.theme && slot.generation == id.generation ? &*slot.theme : nullptr;
    }
    bool good(ThemeId id) const { return find(id) != nullptr; }

    bool empty() const { return slots_.empty(); }
    std::size_t size() const { return slots_.size(); }

  private:
    struct Slot {
        std::uint32_t generation = 0;
        std::optional<Theme> theme;
    };

    std::uint32_t ui_id_;
    std::vector<Slot> slots_;
};

}  // namespace vorla
