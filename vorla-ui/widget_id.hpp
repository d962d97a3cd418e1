#pragma once
// WidgetId: a generation-checked handle of a widget in one Ui. Code outside the Ui holds
// widgets only by these handles; the Ui checks them on every use.

#include <compare>
#include <cstddef>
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

// The 64-bit form of a handle (a tree item id, an accessibility node id): the generation in
// the high 32 bits, the slot in the low.
constexpr std::uint64_t packed_widget_id(WidgetId id) {
    return std::uint64_t{id.generation} << 32 | id.slot;
}
constexpr WidgetId unpacked_widget_id(std::uint64_t bits) {
    return WidgetId{static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(bits)};
}

struct WidgetIdHash {
    std::size_t operator()(WidgetId id) const {
        const std::uint64_t bits = std::uint64_t{id.generation} << 32 | id.slot;
        return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 16);
    }
};

// "WidgetId(3v5)" for slot 3, generation 5; "WidgetId(null)" for the null slot.
std::string to_string(WidgetId id);
std::ostream& operator<<(std::ostream& out, WidgetId id);

}  // namespace vorla
