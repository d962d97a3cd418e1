#pragma once
// The page of the benchmarks that work on ordered rows: a scrolling column of 400 × 800
// pixels holding 10,000 rows of 400 × 24.

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla::bench {

inline Style sized(float width, float height) {
    Style style;
    style.layout.size = {StyleLength::px(width), StyleLength::px(height)};
    style.layout.flex_shrink = 0.0f;
    return style;
}

// Answers the list; each row is a panel of `row` with the row size.
inline WidgetId ordered_rows(Ui& ui, WidgetId parent, Style row = {}) {
    Style scrolling = sized(400, 800);
    scrolling.layout.flex_direction = StyleLayout::Direction::column;
    scrolling.scroll_y = true;
    const WidgetId list = ui.panel(parent, scrolling);
    row.layout.size = {StyleLength::px(400), StyleLength::px(24)};
    row.layout.flex_shrink = 0.0f;
    for (int r = 0; r < 10'000; ++r)
        ui.panel(list, row);
    return list;
}

}  // namespace vorla::bench
