// The inspector's record, its update on each redraw while open, and the highlight boxes.

#include "vorla-ui/inspector/inspector.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/inspector/widget_tree_item.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr float tree_row_height = 20.0f;

// Field by field; a NaN on either side is a difference.
bool same_theme(const Theme& a, const Theme& b) {
    return a.palette == b.palette && a.chart == b.chart && a.terminal == b.terminal &&
           a.syntax == b.syntax && a.metrics == b.metrics && a.typography == b.typography;
}

// The fill takes only the colour's RGB and the fixed low alpha, so the widget stays visible under
// it; the border keeps the colour's own alpha.
DrawCommand highlight_box(Rect rect, Rgba color, float scale) {
    DrawCommand::Box box;
    box.rect = rect;
    box.fill = Rgba{color.r, color.g, color.b, highlight_fill_alpha};
    box.border_color = color;
    box.border_width = highlight_border_width(scale);
    return box;
}

}  // namespace

// Whole physical pixels, at least one: scale 1 gives 2, scale 1.25 gives 2.5 rounded to 3, and
// scale 0.2 gives 1 instead of 0.
float highlight_border_width(float scale) { return std::max(1.0f, std::round(scale * 2.0f)); }

// The seen counters start at the inspected Ui's present counts, so the first update reports only
// work done since this point, not the Ui's whole past.
Inspector::Inspector(const Ui& inspected)
    : ui_(inspected.fonts()), tree_({}, tree_row_height), counters_seen_(inspected.ui_counters()) {
    ui_.set_theme(inspected.theme());
    ui_.set_scale_factor(inspected.scale_factor());
    // The list's viewport fills the tree area, so that only the rows in view are built.
    tree_.options.style.layout.flex_grow = 1.0f;
    // An automatic minimum would hold a flex item at its content's height; zero lets the list
    // shrink and scroll.
    tree_.options.style.layout.min_size.height = StyleLength::px(0.0f);
}

void Inspector::update(const Ui& inspected, float width, float height) {
    const UiCounters now = inspected.ui_counters();
    // Turns running totals into work since the previous call: 40 seen and 46 now gives 6. A total
    // that has dropped gives 0 instead of wrapping round. This runs before the open test, so a
    // call while closed still moves the seen counts forward.
    for (std::size_t i = 0; i < now.values.size(); ++i) {
        const std::uint64_t seen = counters_seen_.values[i];
        last_frame_.values[i] = now.values[i] >= seen ? now.values[i] - seen : 0;
        counters_seen_.values[i] = now.values[i];
    }
    if (!open_) return;

    if (!same_theme(inspected.theme(), ui_.theme())) ui_.set_theme(inspected.theme());
    if (!(ui_.scale_factor() == inspected.scale_factor())) {
        ui_.mark_frame();
        ui_.set_scale_factor(inspected.scale_factor());
    }

    // Must come before the parent walk and the detail rows below, both of which read the selected
    // node and need it alive.
    if (selected_.generation != 0 && !inspected.contains(selected_)) selected_ = WidgetId{};

    const std::optional<WidgetId> root = inspected.root();
    std::vector<TreeItem> items;
    if (root) items.push_back(widget_tree_item(inspected, *root));
    tree_.set_items(std::move(items));

    if (root) {
        // The root is expanded only when it changes, so a root the user has collapsed stays
        // collapsed on later updates. Losing the root resets the memory, and the next one is
        // expanded again.
        if (shown_root_ != *root) {
            shown_root_ = *root;
            tree_.expand(packed_widget_id(*root));
        }
    } else {
        shown_root_ = WidgetId{};
    }

    // The request is cleared even when nothing is selected, so it acts on one update only and the
    // user can collapse the ancestors afterwards. The walk starts at the parent: the selected item
    // has to be visible, not open itself.
    const bool reveal = std::exchange(reveal_selected_, false);
    if (reveal && selected_.generation != 0) {
        for (WidgetId up = inspected.node(selected_).parent; up.generation != 0;
             up = inspected.node(up).parent)
            tree_.expand(packed_widget_id(up));
    }

    tree_.set_current_item(selected_.generation != 0
                               ? std::optional<std::uint64_t>(packed_widget_id(selected_))
                               : std::nullopt);

    const std::vector<DetailRow> details =
        selected_.generation != 0 ? detail_rows(inspected, selected_) : std::vector<DetailRow>{};
    const std::string count = widget_count_text(inspected);
    const std::string statistics = statistics_text();

    InspectorPanelIds ids;
    // The ids are taken over after every build, because the panel hit test and the button clicks
    // compare against them. The texts and rows are made beforehand and captured by reference.
    ui_.rebuild([&](Ui&) { ids = build_panel(count, statistics, details); });
    panel_root_ = ids.panel;
    pick_button_ = ids.pick_button;
    close_button_ = ids.close_button;

    if (const auto laid = ui_.layout(width, height); !laid)
        broken_invariant("the inspector's panel failed to lay out: " + laid.error().format());
}

std::string Inspector::widget_count_text(const Ui& inspected) const {
    const std::optional<WidgetId> root = inspected.root();
    const std::size_t count = root ? inspected.subtree(*root).size() : 0;
    return std::to_string(count) + " widgets";
}

// Reads the differences stored by the last update, so the figures are only as fresh as that call.
std::string Inspector::statistics_text() const {
    const auto n = [&](UiCounters::Entry entry) { return std::to_string(last_frame_[entry]); };
    return "Last frame: " + n(UiCounters::layouts) + " layouts, " + n(UiCounters::texts_shaped) +
           " shapes, " + n(UiCounters::hit_tests) + " hit tests, " +
           n(UiCounters::widgets_painted) + " painted, " + n(UiCounters::draw_commands) +
           " commands";
}

// Later commands paint over earlier ones, so the panel covers any box that reaches under it. A
// widget both selected and hovered gets two boxes, the hovered one on top. One without a rectangle
// gets none.
PaintList Inspector::highlights(const Ui& inspected) {
    PaintList list;
    if (!open_) return list;
    const Palette& palette = ui_.theme().palette;
    const float scale = inspected.scale_factor();
    // The accent for the selected widget, the lighter accent (the palette's info colour) for
    // the hovered one.
    if (selected_.generation != 0)
        if (const std::optional<Rect> rect = inspected.rect(selected_))
            list.push_back(highlight_box(*rect, palette.accent, scale));
    if (hovered_.generation != 0)
        if (const std::optional<Rect> rect = inspected.rect(hovered_))
            list.push_back(highlight_box(*rect, palette.info, scale));
    PaintList panel = ui_.paint_frame();
    list.insert(list.end(), std::make_move_iterator(panel.begin()),
                std::make_move_iterator(panel.end()));
    return list;
}

}  // namespace vorla
