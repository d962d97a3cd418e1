#pragma once
// UiCounters: the nine cumulative work counters of a Ui, in a fixed order, as the inspector
// reads them. They only grow; a reader takes differences between two readings.

#include <array>
#include <cstdint>

namespace vorla {

struct UiCounters {
    enum Entry : std::uint8_t {
        hit_tests = 0,
        subtree_hit_tests = 1,
        layouts = 2,
        skipped_layouts = 3,
        texts_shaped = 4,
        frames_painted = 5,
        widgets_painted = 6,
        draw_commands = 7,
        text_runs_painted = 8,
    };

    std::array<std::uint64_t, 9> values{};

    std::uint64_t operator[](Entry entry) const { return values[entry]; }
    bool operator==(const UiCounters&) const = default;
};

}  // namespace vorla
