#pragma once
// ThemeTable: the themes registered in a Ui, addressed by ThemeId. The Ui registers none, so
// its table stays empty and no ThemeId is good in it; a vacated slot's generation moves on,
// so an old id never finds the theme that took its place.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/theme_id.hpp"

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

    // Stores the theme in the first vacant slot, else a new one.
    ThemeId insert(Theme theme) {
        auto vacant = std::find_if(slots_.begin(), slots_.end(),
                                   [](const Slot& slot) { return !slot.theme; });
        if (vacant == slots_.end()) vacant = slots_.insert(slots_.end(), Slot{});
        ++vacant->generation;
        vacant->theme = std::move(theme);
        return ThemeId{ui_id_, static_cast<std::uint32_t>(vacant - slots_.begin()),
                       vacant->generation};
    }
    // Vacates the slot of a good id; false for any other id.
    bool remove(ThemeId id) {
        if (!good(id)) return false;
        slots_[id.slot].theme.reset();
        return true;
    }
    // `f(Theme&)` on every registered theme, in slot order.
    template <class F>
    void for_each(F&& f) {
        for (Slot& slot : slots_)
            if (slot.theme) f(*slot.theme);
    }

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
