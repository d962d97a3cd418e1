#pragma once
// The style pieces the Trainer page's side column shares between its options and its two
// summaries: growing boxes, sized text, the summaries' raised card and the scrolled list of
// the newest records.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/analysis_view/page_styles.hpp"
#include "app/kit/view_kit.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/gapped_style.hpp"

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
    page_style::padding(style, 12, 12);
    style.background = theme.palette.surface_alt;
    page_style::rounded(style, theme.metrics.radius_medium);
    return style;
}

// The scrolled column of the newest records, or `empty` without any. `row` fills one
// record's row.
template <class Record, class Fill>
void recent_list(vorla::Ui& ui, vorla::WidgetId parent, const std::vector<Record>& records,
                 std::string_view empty, Fill&& row) {
    using vorla::StyleLayout;
    using vorla::StyleLength;
    const vorla::Theme& theme = ui.theme();
    vorla::Style list = vorla::gapped(StyleLayout::Direction::column, 0);
    list.layout.flex_grow = 1;
    list.layout.min_size.height = StyleLength::px(0);
    list.layout.padding.right = StyleLength::px(12);
    list.clip = true;
    list.scroll_y = true;
    const vorla::WidgetId column = ui.panel(parent, list);
    if (records.empty()) {
        ui.label(column, empty, text_look(theme.palette.text_muted, vorla::no_text_role, 400));
        return;
    }
    const std::size_t shown = std::min(records.size(), recent_rows);
    for (std::size_t i = 0; i < shown; ++i) {
        const Record& record = records[records.size() - 1 - i];
        vorla::Style look = vorla::gapped(StyleLayout::Direction::row, 10);
        page_style::rounded(page_style::padding(look, 8, 4), theme.metrics.radius_small);
        if (i % 2 == 1) look.background = theme.palette.surface_alt;
        ui.key(record.id);
        row(ui.panel(column, look), record);
    }
}

}  // namespace tarvolen::side_column
