#pragma once
// The style pieces the Trainer page's side column shares between its options and its two
// summaries: growing boxes, sized text, the summaries' raised card and the scrolled list of
// the newest records.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/kit/view_kit.hpp"
#include "app/trainer/trainer_looks.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen::side_column {

// How many of the newest records a summary lists.
inline constexpr std::size_t recent_rows = 30;

inline vorla::Style growing(vorla::Style style) {
    style.layout.flex_grow = 1;
    return style;
}

inline vorla::Style sized(vorla::Style style, float size) {
    style.font_size = size;
    return style;
}

// A summary's card: raised, with the medium radius.
inline vorla::Style raised_card(const vorla::Theme& theme, vorla::StyleLayout::Direction direction, float gap) {
    vorla::Style style = vorla::gapped(direction, gap);
    vorla::padding(style, 12, 12);
    style.background = theme.palette.surface_alt;
    vorla::rounded(style, theme.metrics.radius_medium);
    return style;
}

// The scrolled column of the newest records, or `empty` without any. `row` fills one
// record's row.
template <class Record, class Fill>
void recent_list(vorla::Ui& ui, vorla::WidgetId parent, const std::vector<Record>& records,
                 std::string_view empty, Fill&& row) {
    using vorla::StyleLayout;
    const vorla::Theme& theme = ui.theme();
    const vorla::WidgetId column = ui.panel(parent, trainer_look::scrolled_list(0));
    if (records.empty()) {
        ui.label(column, empty, text_look(theme.palette.text_muted, vorla::no_text_role, 400));
        return;
    }
    const std::size_t shown = std::min(records.size(), recent_rows);
    for (std::size_t i = 0; i < shown; ++i) {
        const Record& record = records[records.size() - 1 - i];
        vorla::Style look = vorla::gapped(StyleLayout::Direction::row, 10);
        vorla::rounded(vorla::padding(look, 8, 4), theme.metrics.radius_small);
        if (i % 2 == 1) look.background = theme.palette.surface_alt;
        ui.key(record.id);
        row(ui.panel(column, look), record);
    }
}

}  // namespace tarvolen::side_column
