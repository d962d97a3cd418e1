#pragma once
// The few style pieces the Trainer page's views share: wrapping rows and scrolled columns on
// vorla's box styles, the theme's title text and the button looks. Rows centred across come
// from the view kit (centred_row).

#include <cstdint>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"

namespace tarvolen::trainer_look {

inline constexpr std::uint8_t title_text = static_cast<std::uint8_t>(vorla::TextRole::title);
// Button looks: filled with the accent colour, or without fill.
inline constexpr std::uint8_t accent_button = 1;
inline constexpr std::uint8_t plain_button = 3;

// A row that wraps its items onto further lines.
inline vorla::Style wrapping_row(float gap) {
    vorla::Style style = vorla::gapped(vorla::StyleLayout::Direction::row, gap);
    style.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
    return style;
}

// A list that grows, scrolls its content vertically and keeps clear of its scroll bar.
inline vorla::Style scrolled_list(float gap) {
    vorla::Style style = vorla::gapped(vorla::StyleLayout::Direction::column, gap);
    style.layout.flex_grow = 1;
    style.layout.min_size.height = vorla::StyleLength::px(0);
    style.layout.padding.right = vorla::StyleLength::px(12);
    style.clip = true;
    style.scroll_y = true;
    return style;
}

}  // namespace tarvolen::trainer_look
