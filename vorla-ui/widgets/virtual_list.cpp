/*
 * Shows a long list of equally tall rows while creating panels for only those near the viewport,
 * and turns keys and clicks into selection changes, row activation and scrolling. The build step
 * returns a record of the viewport, the row range and the row panels it made; input handling,
 * scrolling and the rebuild check all work from that record, so they need the one from the latest
 * build. Selection lives in the list object itself: one current row or, with multi-selection, a
 * set of rows plus the anchor from which a range extends.
 */
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

// Used by both visible_range and needs_rebuild, so a build made before layout already covers what
// the check asks for and no rebuild is reported until the viewport has a rect.
constexpr std::uint64_t rows_before_layout = 32;
// Extra rows on each side of the view: with rows 10 to 19 in view, rows 6 to 23 are built.
constexpr std::uint64_t overscan = 4;

// floor or ceil of a float as a row index: negative and NaN give 0, too large the maximum.
std::uint64_t saturating_row(double value) {
    // Written as a negated comparison because NaN fails every comparison and so lands here too.
    if (!(value > 0.0)) return 0;
    // The literal rounds to 2^64 as a double; casting a value that large to 64 bits would be
    // undefined, so it is caught first.
    if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // Tested before adding, since an unsigned sum would wrap round to a small row number.
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

std::optional<std::uint64_t> built_row_of(const ListWidgets& widgets, WidgetId widget) {
    for (const ListRow& row : widgets.rows)
        if (row.widget == widget) return row.row;
    return std::nullopt;
}

}  // namespace

VirtualList::VirtualList(float row_height) : row_height_(row_height) {
    // The negated test also rejects NaN. The row height is later a divisor, so zero must not get
    // through.
    if (!(row_height > 0.0f)) broken_invariant("VirtualList: row height must be positive");
}

// Scroll offsets and rects are compared with this scaled height, whereas build hands the layout
// the unscaled one: a row height of 24 at factor 2 gives a pitch of 48.
float VirtualList::pitch(const Ui& ui) const { return row_height_ * ui.scale_factor(); }

bool VirtualList::is_selected(std::uint64_t row) const {
    if (multi_selection) return selected.contains(row);
    return current_row == row;
}

void VirtualList::select(Ui& ui, const ListWidgets& widgets, std::uint64_t row) {
    if (multi_selection) {
        (void)select_extend(ui, widgets, row, false, false);
        return;
    }
    (void)set_current_row(ui, widgets, row);
}

// Extending wins over toggling when both are asked for; without an anchor it falls through to
// toggle or plain selection. The current row moves and is scrolled to even when the set stays the
// same and no event is returned.
std::optional<ListEvent> VirtualList::select_extend(Ui& ui, const ListWidgets& widgets,
                                                    std::uint64_t row, bool extend, bool toggle) {
    const std::set<std::uint64_t> before = selected;
    if (extend && anchor) {
        const std::uint64_t low = std::min(*anchor, row);
        const std::uint64_t high = std::max(*anchor, row);
        // The range replaces the old selection and the anchor stays put, so later extensions pivot
        // on it: with anchor 5, extending to 8 selects 5 to 8, and then extending to 3 selects 3
        // to 5.
        selected.clear();
        // The exit test follows the insert because r <= high would never fail if high were the
        // largest 64-bit value.
        for (std::uint64_t r = low;; ++r) {
            selected.insert(selected.end(), r);
            if (r == high) break;
        }
    } else if (toggle) {
        // erase returns 0 when the row was not selected, and only then is it added. The anchor
        // moves here even if the row was just deselected.
        if (!selected.erase(row)) selected.insert(row);
        anchor = row;
    } else {
        selected = {row};
        anchor = row;
    }
    current_row = row;
    scroll_to_row(ui, widgets, row);
    if (selected == before) return std::nullopt;
    return ListEvent{ListEvent::selection_changed, 0};
}

std::optional<ListEvent> VirtualList::set_current_row(Ui& ui, const ListWidgets& widgets,
                                                      std::uint64_t row) {
    // Choosing the current row again returns before the scroll, so it does not bring the row back
    // into view.
    if (current_row == row) return std::nullopt;
    current_row = row;
    scroll_to_row(ui, widgets, row);
    return ListEvent{ListEvent::current_row_changed, row};
}

std::vector<std::uint64_t> VirtualList::selected_rows() const {
    if (multi_selection) return {selected.begin(), selected.end()};
    if (current_row) return {*current_row};
    return {};
}

// Duplicates collapse and the lowest row becomes the anchor. The current row is left alone,
// nothing scrolls and no event results.
void VirtualList::set_selected_rows(std::vector<std::uint64_t> rows) {
    selected = std::set<std::uint64_t>(rows.begin(), rows.end());
    anchor = selected.empty() ? std::nullopt : std::optional(*selected.begin());
}

namespace {

// The rows the viewport shows, [first0, last0) before the row count limits them; none
// before the viewport was laid out.
std::optional<std::pair<std::uint64_t, std::uint64_t>> rows_in_view(const Ui& ui, WidgetId viewport,
                                                                    double pitch) {
    const std::optional<Rect> rect = ui.rect(viewport);
    if (!rect) return std::nullopt;
    const double s = ui.current_scroll_offset(viewport).y;
    // With offset 100, pitch 24 and height 240 this gives floor(4.17) = 4 and ceil(14.17) = 15, so
    // rows 4 to 14, partly visible ones included.
    return std::pair{saturating_row(std::floor(s / pitch)),
                     saturating_row(std::ceil((s + rect->height) / pitch))};
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> VirtualList::visible_range(const Ui& ui, WidgetId viewport,
                                                                   std::uint64_t row_count) const {
    const auto in_view = rows_in_view(ui, viewport, pitch(ui));
    if (!in_view) return {0, std::min(row_count, rows_before_layout)};
    const auto [first0, last0] = *in_view;
    const std::uint64_t end = std::min(row_count, saturating_add(last0, overscan));
    const std::uint64_t first = first0 < overscan ? 0 : first0 - overscan;
    // A scroll offset left over from a longer list can put first past the end: with 10 rows and a
    // view starting at row 50, first is 46 and is cut to 10, giving an empty range.
    return {std::min(first, end), end};
}

// The rows in view, without overscan, are what must exist: a scroll that stays within the
// overscan built around them needs no new build.
std::optional<ListEvent> VirtualList::needs_rebuild(const Ui& ui, const ListWidgets& widgets) const {
    // The count is the one recorded at build time; a change in the app's row count alone is not
    // noticed here.
    const std::uint64_t count = widgets.row_count;
    std::uint64_t first = 0;
    std::uint64_t end = std::min(count, rows_before_layout);
    if (const auto in_view = rows_in_view(ui, widgets.viewport, pitch(ui))) {
        end = std::min(count, in_view->second);
        first = std::min(end, in_view->first);
    }
    if (first < widgets.first || end > widgets.end) return ListEvent{ListEvent::rebuild_needed, 0};
    return std::nullopt;
}

// Scrolls by the least amount that shows the whole row, and not at all if it is already in view or
// the viewport has no rect. With pitch 24, height 240 and offset 100, row 20 ends at 504, so the
// offset becomes 264.
void VirtualList::scroll_to_row(Ui& ui, const ListWidgets& widgets, std::uint64_t row) const {
    const std::optional<Rect> rect = ui.rect(widgets.viewport);
    if (!rect) return;
    const float p = pitch(ui);
    const float top = static_cast<float>(row) * p;
    const Point at = ui.pending_scroll_offset(widgets.viewport);
    float y;
    if (top < at.y)
        y = top;
    else if (top + p > at.y + rect->height)
        y = top + p - rect->height;
    else
        return;
    ui.scroll_to(widgets.viewport, at.x, y);
}

std::optional<ListEvent> VirtualList::handle_input(Ui& ui, const ListWidgets& widgets,
                                                   const UiEvent& event, std::uint64_t row_count) {
    return handle_input(ui, widgets, event, row_count,
                        [&](WidgetId widget) { return built_row_of(widgets, widget); });
}

// The lookup decides which row number a clicked panel stands for; the overload above uses the
// number it was built with.
std::optional<ListEvent> VirtualList::handle_input(Ui& ui, const ListWidgets& widgets,
                                                   const UiEvent& event, std::uint64_t row_count,
                                                   const ListRowLookup& lookup) {
    if (widgets.viewport.is_none()) return std::nullopt;

    auto move_to = [&](std::uint64_t target) -> std::optional<ListEvent> {
        if (!multi_selection) return set_current_row(ui, widgets, target);
        return select_extend(ui, widgets, target, UiInternal::input_refs(ui).modifiers.shift, false);
    };

    if (const auto* key = event.get<UiEvent::KeyAction>()) {
        // An empty list must leave here, as row_count - 1 below would wrap.
        if (key->widget != widgets.viewport || row_count == 0) return std::nullopt;
        // A page is the number of whole rows that fit, at least 1 so that paging still moves in a
        // very low viewport or before layout.
        std::uint64_t page = 1;
        if (const std::optional<Rect> rect = ui.rect(widgets.viewport))
            page = std::max<std::uint64_t>(1, saturating_row(std::floor(rect->height / pitch(ui))));
        const std::uint64_t last = row_count - 1;

        // Current row and anchor stay as they were, and the event is returned even if every row
        // was already selected.
        if (static_cast<KeyAction>(key->action) == KeyAction::SelectAll) {
            if (!multi_selection) return std::nullopt;
            selected.clear();
            for (std::uint64_t r = 0; r < row_count; ++r)
                selected.insert(selected.end(), r);
            return ListEvent{ListEvent::selection_changed, 0};
        }

        std::uint64_t target = 0;
        if (current_row) {
            // The current row may lie past the end of a list that has shrunk, so moves and
            // activation start from the clamped row.
            const std::uint64_t c = std::min(last, *current_row);
            switch (static_cast<KeyAction>(key->action)) {
                case KeyAction::Up: target = c == 0 ? 0 : c - 1; break;
                case KeyAction::Down: target = std::min(last, c + 1); break;
                case KeyAction::Home: case KeyAction::CtrlHome: target = 0; break;
                case KeyAction::End: case KeyAction::CtrlEnd: target = last; break;
                case KeyAction::PageUp: target = c < page ? 0 : c - page; break;
                case KeyAction::PageDown: target = std::min(last, saturating_add(c, page)); break;
                case KeyAction::Enter: return ListEvent{ListEvent::row_activated, c};
                default: return std::nullopt;
            }
        } else {
            // With no current row, Up enters the list from the bottom and Down from the top; Enter
            // has nothing to activate.
            switch (static_cast<KeyAction>(key->action)) {
                case KeyAction::Up: case KeyAction::End: case KeyAction::CtrlEnd: target = last; break;
                case KeyAction::Down: case KeyAction::Home: case KeyAction::PageUp:
                case KeyAction::PageDown: case KeyAction::CtrlHome: target = 0; break;
                default: return std::nullopt;
            }
        }
        return move_to(target);
    }

    if (const auto* click = event.get<UiEvent::Click>()) {
        // Only a primary click on a row's own panel counts, whatever the lookup would answer for
        // other widgets.
        if (click->button != 0 || !built_row_of(widgets, click->widget)) return std::nullopt;
        const std::optional<std::uint64_t> row = lookup(click->widget);
        if (!row || *row >= row_count) return std::nullopt;
        // A double click returns before any selection code, leaving the selection to the single
        // click.
        if (click->count == 2) return ListEvent{ListEvent::row_activated, *row};
        if (!multi_selection) return set_current_row(ui, widgets, *row);
        return select_extend(ui, widgets, *row, click->modifiers.shift,
                             click->modifiers.control || click->modifiers.super);
    }
    return std::nullopt;
}

ListWidgets VirtualList::build(Ui& ui, WidgetId parent, Style style, std::uint64_t row_count,
                               std::uint64_t extra_rows, const RowKey& row_key,
                               const RowBuilder& build_row, const RowStyle& style_row) const {
    if (keyboard) {
        std::vector<std::uint8_t> claims = {
            action_value(KeyAction::Up),       action_value(KeyAction::Down),
            action_value(KeyAction::PageUp),   action_value(KeyAction::PageDown),
            action_value(KeyAction::Home),     action_value(KeyAction::End),
            action_value(KeyAction::CtrlHome), action_value(KeyAction::CtrlEnd),
            action_value(KeyAction::Enter)};
        claims.insert(claims.end(), claimed_commands.begin(), claimed_commands.end());
        if (multi_selection) claims.push_back(action_value(KeyAction::SelectAll));
        // The caller's own keys are appended because the assignment below replaces the whole list.
        claims.insert(claims.end(), style.reported_keys.begin(), style.reported_keys.end());
        style.reported_keys = std::move(claims);
        style.clickable = true;
        style.focusable = true;
    }
    style.scroll_y = true;
    if (row_width) style.scroll_x = true;

    ListWidgets out;
    out.row_count = row_count;
    out.viewport = ui.panel(parent, std::move(style));

    const float height = row_height_;
    Style content;
    // Without this the flex layout could squeeze the content to the viewport's height and leave
    // nothing to scroll.
    content.layout.flex_shrink = 0.0f;
    // The height covers all rows, built or not, so the scroll range fits the whole list: 1000 rows
    // of 24 make 24000.
    content.layout.size = {StyleLength::percent(100.0f),
                           StyleLength::px(static_cast<float>(row_count) * height)};
    if (row_width) content.layout.min_size.width = StyleLength::px(*row_width);
    const WidgetId rows = ui.panel(out.viewport, std::move(content));

    const auto [first, end] = visible_range(ui, out.viewport, row_count);
    // The extra rows go only after the end; first never exceeds built_end, so the subtraction for
    // reserve cannot wrap.
    const std::uint64_t built_end = std::min(row_count, saturating_add(end, extra_rows));
    out.first = first;
    out.end = built_end;
    out.rows.reserve(static_cast<std::size_t>(built_end - first));
    for (std::uint64_t row = first; row < built_end; ++row) {
        Style place;
        // Each row is placed by its own number, so the rows skipped before first need no filler.
        place.layout.position = StyleLayout::Position::absolute;
        place.layout.inset = StyleEdges{StyleLength::px(0.0f), StyleLength::automatic(),
                                        StyleLength::px(static_cast<float>(row) * height),
                                        StyleLength::automatic()};
        place.layout.size = {StyleLength::percent(100.0f), StyleLength::px(height)};
        if (row_width) place.layout.min_size.width = StyleLength::px(*row_width);
        place.layout.align_items = StyleLayout::Align::center;
        // Clicks are matched against this panel's id in handle_input, so it has to be clickable.
        place.clickable = true;
        // Runs after the defaults, so the callback can override them, position and size included.
        if (style_row) style_row(place, row);
        // A row_key lets a row's identity follow the app's data instead of its position when rows
        // are inserted or sorted.
        ui.key(row_key ? row_key(row) : row);
        const WidgetId widget = ui.panel(rows, std::move(place));
        build_row(ui, widget, row);
        out.rows.push_back({widget, row});
    }
    return out;
}

}  // namespace vorla
