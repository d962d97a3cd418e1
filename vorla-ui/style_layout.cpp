// A Style's lengths at a scale factor, and its form for the layout engine.

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/style.hpp"

namespace vorla {

namespace {

void scale_length(StyleLength& length, float factor) {
    // Percent, fraction and automatic lengths pass through unchanged, because they state a share
    // or a choice rather than a distance. At factor 1.5, 10 pixels becomes 15 while 50 percent
    // stays 50.
    if (length.kind == StyleLength::Kind::pixels) length.value *= factor;
}

void scale_edges(StyleEdges& edges, float factor) {
    scale_length(edges.left, factor);
    scale_length(edges.right, factor);
    scale_length(edges.top, factor);
    scale_length(edges.bottom, factor);
}

void scale_size(StyleSize& size, float factor) {
    scale_length(size.width, factor);
    scale_length(size.height, factor);
}

flex::Pair<flex::Length> layout_size(const StyleSize& size) {
    return {layout_length(size.width), layout_length(size.height)};
}

// A grid track: a share becomes a fraction of the free space.
flex::Track to_track(StyleLength length) {
    // The fraction test has to come before layout_length, which turns a fraction into automatic;
    // after that call the share would be lost.
    if (length.kind == StyleLength::Kind::fraction) return flex::Track::fr(length.value);
    const flex::Length converted = layout_length(length);
    if (converted.unit == flex::Unit::Px) return flex::Track::px(converted.value);
    if (converted.unit == flex::Unit::Percent) return flex::Track::percent(converted.value);
    // Fractions have already returned, so what arrives here is an automatic length.
    return flex::Track::automatic();
}

std::vector<flex::Track> to_tracks(const std::vector<StyleLength>& lengths) {
    std::vector<flex::Track> tracks;
    tracks.reserve(lengths.size());
    for (StyleLength length : lengths)
        tracks.push_back(to_track(length));
    return tracks;
}

std::optional<flex::Alignment> to_alignment(std::optional<StyleLayout::Align> align) {
    // An unset alignment stays unset instead of becoming a keyword, so the engine can tell "not
    // given" from an explicit Start.
    if (!align) return std::nullopt;
    // In the order of StyleLayout::Align.
    using F = flex::Align;
    // The enumerator's numeric value is the index, with no bounds check: value 4 picks Center.
    // Reordering or extending StyleLayout::Align without the same change here yields a wrong
    // keyword or a read past the end of the table.
    constexpr F keywords[] = {F::Start,       F::End,        F::FlexStart, F::FlexEnd,
                              F::Center,      F::Baseline,   F::Stretch,   F::SpaceBetween,
                              F::SpaceAround, F::SpaceEvenly};
    return flex::Alignment{keywords[static_cast<std::size_t>(*align)], flex::Safety::Unsafe};
}

// Scrolling wins over clipping on an axis, so the caller may pass clips as true for a scrolling
// axis without losing its Scroll.
flex::Overflow overflow(bool scrolls, bool clips) {
    if (scrolls) return flex::Overflow::Scroll;
    return clips ? flex::Overflow::Hidden : flex::Overflow::Visible;
}

}  // namespace

// A fraction has meaning only for grid tracks, where to_track handles it before calling here. In a
// size, an edge, a gap or the flex basis it comes out as automatic, just like a length that was
// automatic from the start.
flex::Length layout_length(StyleLength length) {
    switch (length.kind) {
        case StyleLength::Kind::pixels:
            return flex::Length::px(length.value);
        case StyleLength::Kind::percent:
            return flex::Length::percent(length.value);
        case StyleLength::Kind::automatic:
        case StyleLength::Kind::fraction:
            break;
    }
    return flex::Length::automatic();
}

flex::Edges<flex::Length> layout_edges(const StyleEdges& edges) {
    // The values are matched by position: left, right, top, bottom. This is not the top, right,
    // bottom, left order of CSS shorthands.
    return {layout_length(edges.left), layout_length(edges.right), layout_length(edges.top),
            layout_length(edges.bottom)};
}

flex::Display layout_display(StyleLayout::Display display) {
    switch (display) {
        case StyleLayout::Display::grid:
            return flex::Display::Grid;
        case StyleLayout::Display::none:
            return flex::Display::None;
        // Block shares the Flex result; to_layout makes up the difference by forcing a column
        // direction for it, so the two places must change together.
        case StyleLayout::Display::flex:
        case StyleLayout::Display::block:
            break;
    }
    return flex::Display::Flex;
}

// Multiplies in place, so calls add up: scaling by 2 twice gives 4 times the original. The rule
// values that StyleSheet::resolve writes are unscaled pixels, so a scale applied before it misses
// them. A new pixel field of Style or StyleLayout needs its own line here.
void Style::scale(float factor) {
    if (factor == 1.0f) return;
    StyleLayout& l = layout;
    scale_size(l.size, factor);
    scale_size(l.min_size, factor);
    scale_size(l.max_size, factor);
    scale_length(l.flex_basis, factor);
    scale_edges(l.padding, factor);
    scale_edges(l.border, factor);
    scale_edges(l.margin, factor);
    scale_edges(l.inset, factor);
    scale_size(l.gap, factor);
    for (StyleLength& track : l.grid_rows)
        scale_length(track, factor);
    for (StyleLength& track : l.grid_columns)
        scale_length(track, factor);
    // An unset optional stays unset, here and for the shadow and font size below, so scaling does
    // not make a field look chosen.
    if (corner_radii)
        for (float& radius : *corner_radii)
            radius *= factor;
    border_width *= factor;
    divider_width *= factor;
    offset_x *= factor;
    offset_y *= factor;
    // Offsets and blur are distances and scale; the shadow's colour does not.
    if (shadow) {
        shadow->offset_x *= factor;
        shadow->offset_y *= factor;
        shadow->blur *= factor;
    }
    if (font_size) *font_size *= factor;
}

flex::Style Style::to_layout() const {
    const StyleLayout& l = layout;
    flex::Style out;
    // The hidden flag overrides whatever display the layout asks for.
    out.display = hidden ? flex::Display::None : layout_display(l.display);
    out.position = l.position == StyleLayout::Position::absolute ? flex::Position::Absolute
                                                                 : flex::Position::Relative;
    out.direction = l.direction == StyleLayout::TextDirection::right_to_left ? flex::Direction::Rtl
                                                                             : flex::Direction::Ltr;
    // Block stacks its children downwards whatever flex_direction says, which is how it is
    // expressed to an engine that receives it as Flex.
    const bool column = l.display == StyleLayout::Display::block ||
                        l.flex_direction == StyleLayout::Direction::column ||
                        l.flex_direction == StyleLayout::Direction::column_reverse;
    out.flex_direction = column ? flex::FlexDirection::Column : flex::FlexDirection::Row;
    out.flex_wrap =
        l.flex_wrap == StyleLayout::Wrap::no_wrap ? flex::FlexWrap::NoWrap : flex::FlexWrap::Wrap;
    // Scrolling on one axis also clips the other. With only scroll_y set, overflow_y is Scroll and
    // overflow_x is Hidden rather than Visible.
    const bool clips = clip || scroll_x || scroll_y;
    out.overflow_x = overflow(scroll_x, clips);
    out.overflow_y = overflow(scroll_y, clips);

    out.inset = layout_edges(l.inset);
    out.size = layout_size(l.size);
    out.min_size = layout_size(l.min_size);
    out.max_size = layout_size(l.max_size);
    out.margin = layout_edges(l.margin);
    out.padding = layout_edges(l.padding);
    out.border = layout_edges(l.border);
    out.gap = layout_size(l.gap);
    out.flex_basis = layout_length(l.flex_basis);
    // Grow and shrink are plain weights, not lengths, so they are copied without conversion and
    // scale leaves them alone too.
    out.flex_grow = l.flex_grow;
    out.flex_shrink = l.flex_shrink;

    out.align_items = to_alignment(l.align_items);
    out.align_self = to_alignment(l.align_self);
    out.align_content = to_alignment(l.align_content);
    out.justify_content = to_alignment(l.justify_content);
    out.justify_items = to_alignment(l.justify_items);
    out.justify_self = to_alignment(l.justify_self);

    out.grid_columns = to_tracks(l.grid_columns);
    out.grid_rows = to_tracks(l.grid_rows);
    out.grid_column = l.grid_column.start;
    out.grid_row = l.grid_row.start;
    return out;
}

}  // namespace vorla
