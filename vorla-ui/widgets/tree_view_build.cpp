// Building the tree view: the list with one keyed panel per row, each row an indentation, an
// expander slot and the content; the drop marker while an own row is dragged.

#include <utility>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access/tree_view_access.hpp"
#include "vorla-ui/ui/key_hash.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/tree_view.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

// What every row of one build is drawn with.
struct TreeRowLook {
    Rgba selection;
    // While set, a selected row gets the selection colour as its background; the access data
    // reports the selection either way.
    bool show_selection = true;
    Rgba label;  // loading rows and chevrons
    std::string loading_text;
    // Rounds the clickable box around a chevron, not the row itself.
    float corner_radius = 0.0f;
};

namespace {

// Logical pixels.
constexpr float indent_per_level = 16.0f;
constexpr float expander_size = 16.0f;
constexpr float chevron_size = 14.0f;
constexpr float padding_left = 8.0f;
constexpr float padding_right = 16.0f;
constexpr float child_gap = 6.0f;
// drop_target lifts the marker by one scale factor, which is half of these 2 pixels, to centre it
// on a row's edge. Whoever changes the height has to change that shift too.
constexpr float marker_height = 2.0f;

// A box that keeps its width, and its height when one is given, in a row that runs short.
Style fixed_box(float width, float height = 0.0f) {
    Style style;
    // Without shrinking, and with a minimum equal to the width, wide content beside the box can't
    // squeeze the indentation.
    style.layout.flex_shrink = 0.0f;
    style.layout.size.width = style.layout.min_size.width = StyleLength::px(width);
    // Zero leaves the height to the layout, as the indentation boxes do.
    if (height > 0.0f)
        style.layout.size.height = style.layout.min_size.height = StyleLength::px(height);
    return style;
}

}  // namespace

// The list does the row work through three callbacks: one for the key, one for the content and one
// for the row's own style. build_row fills `out` as the list calls it, so the rows and expanders
// recorded there belong to this build alone.
TreeWidgets TreeView::build(Ui& ui, WidgetId parent) {
    const Theme theme = ui.widget_theme(parent);
    const TreeRowLook look{theme.palette.selected, true, theme.palette.text_muted,
                           ui.wording_text(UiText(UiTextKind::loading)),
                           theme.metrics.radius_small};

    TreeWidgets out;
    // The token goes out after an expansion and a collapse alike, but only an expansion passes the
    // number of added rows to the list; a collapse leaves this at 0.
    std::uint64_t extra = 0;
    if (last_toggle_ != Toggle::none) {
        out.toggle_token = last_toggle_token_;
        if (last_toggle_ == Toggle::expanded) extra = rows_added_;
    }

    sync_list_options();
    const float height = list_.row_height();
    out.list = list_.build(
        ui, parent, tree_list_access(options.style), rows_.size(), extra,
        [this](std::uint64_t r) {
            const TreeRow& row = rows_.at(r);
            // The loading flag is part of the key, so a placeholder and an item row that share an
            // id are told apart.
            return key_hash(std::pair{row.id, row.loading});
        },
        [&](Ui& u, WidgetId widget, std::uint64_t r) { build_row(u, r, widget, look, out); },
        [&](Style& place, std::uint64_t r) {
            const TreeRow& row = rows_.at(r);
            // The style is moved into the access helper and replaced by what comes back, so the
            // settings below are made on the result.
            place = row.loading
                        ? tree_placeholder_access(std::move(place), look.loading_text, row.depth)
                        : tree_row_access(std::move(place), row_label(ui, r), row.depth,
                                          list_.is_selected(r), row_expanded(r));
            place.layout.inset.right = StyleLength::px(0.0f);
            place.layout.min_size.height = StyleLength::px(height);
            place.layout.padding.left = StyleLength::px(padding_left);
            place.layout.padding.right = StyleLength::px(padding_right);
            place.layout.gap.width = StyleLength::px(child_gap);
            if (look.show_selection && list_.is_selected(r)) place.background = look.selection;
            // Own rows are both drag source and drop target here. With no accepted kinds the mask
            // is just tree_row_drag_kind, so rows still drop onto one another.
            if (options.reorderable) {
                place.draggable = true;
                place.drag_kinds = tree_row_drag_kind;
                place.drop_target = true;
                place.drop_kinds = options.accepted_kinds | tree_row_drag_kind;
            } else if (options.accepted_kinds != 0) {
                place.drop_target = true;
                place.drop_kinds = options.accepted_kinds;
            }
        });

    // handle_drag_started sets dragging_ and asks for a rebuild, which is how the marker comes to
    // exist. The check for children keeps front() off an empty list.
    if (dragging_ && !ui.children(out.list.viewport).empty()) {
        // As a child of the scrolled content the marker is placed in content coordinates, which is
        // why drop_target adds the scroll offset.
        const WidgetId content = ui.children(out.list.viewport).front();
        Style marker;
        marker.layout.position = StyleLayout::Position::absolute;
        marker.layout.inset = StyleEdges{StyleLength::px(0.0f), StyleLength::automatic(),
                                         StyleLength::px(0.0f), StyleLength::automatic()};
        marker.layout.size = {StyleLength::percent(100.0f), StyleLength::px(marker_height)};
        marker.layout.min_size.height = StyleLength::px(marker_height);
        marker.background = theme.palette.accent;
        // The pointer finds the row under the line, not the line.
        marker.hit_transparent = true;
        ui.key(std::string_view("drop marker"));
        out.drop_marker = ui.panel(content, std::move(marker));
    }
    return out;
}

void TreeView::build_row(Ui& ui, std::uint64_t r, WidgetId widget, const TreeRowLook& look,
                         TreeWidgets& out) const {
    const TreeRow& row = rows_.at(r);
    const float depth = static_cast<float>(row.depth);

    // A placeholder returns early, before an item is looked up for the row. One box stands for
    // indentation and expander slot together: at depth 2 it is 2 * 16 + 16 = 48 wide.
    if (row.loading) {
        // The spinner sits where the item's label starts.
        ui.panel(widget, fixed_box(depth * indent_per_level + expander_size));
        ui.spinner(widget, Style{});
        Style text;
        text.text_color = look.label;
        ui.label(widget, look.loading_text, std::move(text));
        // Placeholders are recorded as well, so each row built has its entry in out.rows.
        out.rows.push_back(row);
        return;
    }

    ui.panel(widget, fixed_box(depth * indent_per_level));
    Style slot = fixed_box(expander_size, expander_size);
    const bool open = row_is_expanded(r);
    if (row.expandable) {
        slot.clickable = true;
        slot.corner_radii = CornerRadii{look.corner_radius, look.corner_radius,
                                        look.corner_radius, look.corner_radius};
        slot.layout.align_items = StyleLayout::Align::center;
        slot.layout.justify_content = StyleLayout::Align::center;
        const WidgetId box = ui.panel(widget, std::move(slot));
        ui.disclosure(box, open, chevron_size, look.label);
        // Ties the clickable box to the row's id; a leaf adds no entry.
        out.expanders.push_back({box, row.id});
    } else {
        // An empty slot keeps a leaf's label in line with its siblings'.
        ui.panel(widget, std::move(slot));
    }

    const TreeItem& item = item_at_row(r);
    // Custom content replaces only the label; indentation and expander are already in place.
    if (options.row_content) {
        // The last field is true without a filter. With one, it tells whether this item itself
        // passes, so a row that is shown although the filter rejects its item gets false.
        const TreeRowState state{row.depth, list_.is_selected(r), open, row.expandable,
                                 !options.filter || options.filter(item)};
        options.row_content(ui, widget, item, state);
    } else {
        ui.label(widget, item.label, Style{});
    }
    out.rows.push_back(row);
}

}  // namespace vorla
