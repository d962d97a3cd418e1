#pragma once
// WidgetId: a generation-checked handle of a widget in one Ui. Code outside the Ui holds
// widgets only by these handles; the Ui checks them on every use.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace vorla {

struct WidgetId {
    // 0 means none: an optional WidgetId (a parent, the root) is none exactly then.
    std::uint32_t generation = 0;
    std::uint32_t slot = 0;

    // The slot that never names a widget.
    static constexpr std::uint32_t null_slot = 0xFFFFFFFFu;

    static constexpr WidgetId none() { return WidgetId{}; }
    static constexpr WidgetId null() { return WidgetId{0, null_slot}; }

    constexpr bool is_none() const { return generation == 0; }

    constexpr bool operator==(const WidgetId&) const = default;

    // Ordered by slot, then by generation.
    constexpr std::strong_ordering operator<=>(const WidgetId& other) const {
        if (auto order = slot <=> other.slot; order != 0) return order;
        return generation <=> other.generation;
    }
};

// "WidgetId(3v5)" for slot 3, generation 5; "WidgetId(null)" for the null slot.
std::string to_string(WidgetId id);
std::ostream& operator<<(std::ostream& out, WidgetId id);

}  // namespace vorla
