#pragma once
// TreeView: a tree of items shown as a virtual list of rows, one row for every item whose
// ancestors are all expanded, indented by its depth. The owner keeps the value between
// passes, builds it with TreeView::build, hands each pending Ui event to handle_input and
// then calls drop_target once, and acts on the TreeEvents they answer.
//
// Expansion, the current item and the selection are held by item id, so they survive every
// change of the rows; rows, row paths and the row-of-id map are derived and made again after
// each toggle, set_items or filter change (visible_items). A toggle leaves a pending record
// (token, rows added) that the next build takes: it builds the rows that appeared.
//
// The owner sets `options`; everything else is the tree's own, changed by its operations.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/u64_index.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/tree_item.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

namespace vorla {

class Ui;
struct UiEvent;
struct TreeRowLook;

// What handle_input and drop_target answer: a tag, one byte and two words.
struct TreeEvent {
    enum Tag : std::uint8_t {
        current_changed = 0,     // first: the item id
        activated = 1,           // first: the item id (Enter, a double click)
        toggled = 2,             // flag: expanded; first: the item id
        children_requested = 3,  // first: the item id; load its children, then set_items
        selection_changed = 4,   // read selected_ids
        moved = 5,               // flag: DropPosition; first: moved id; second: target id
        rebuild = 6,             // the tree changed and must be built again
        dropped_on = 7,          // first: target item id; second: the dropped widget, packed
    };

    Tag tag = rebuild;
    std::uint8_t flag = 0;
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    bool operator==(const TreeEvent&) const = default;
};

enum class DropPosition : std::uint8_t { before = 0, after = 1, into = 2 };

// The drag kind of the tree's own rows.
inline constexpr std::uint32_t tree_row_drag_kind = 0x40000000u;

// What a custom row content builder gets beside the item.
struct TreeRowState {
    std::uint64_t depth = 0;
    bool selected = false;
    bool expanded = false;
    bool expandable = false;
    bool matches_filter = true;  // the filter accepts the item, or no filter is set

    bool operator==(const TreeRowState&) const = default;
};

struct TreeExpander {
    WidgetId widget;
    std::uint64_t item = 0;

    bool operator==(const TreeExpander&) const = default;
};

// What one build made: the list's record, the expander boxes, a copy of the row of every
// built row (parallel to list.rows), the drop marker (none when not built) and the token of
// the toggle the build took.
struct TreeWidgets {
    ListWidgets list;
    std::vector<TreeExpander> expanders;
    std::vector<TreeRow> rows;
    WidgetId drop_marker;
    std::optional<std::uint64_t> toggle_token;
};

class TreeView {
  public:
    enum class Toggle : std::uint8_t { collapsed, expanded, none };
    using RowContent =
        std::function<void(Ui&, WidgetId row, const TreeItem&, const TreeRowState&)>;

    // What the owner sets after construction; a new filter takes effect at the next
    // visible_items, the multi-selection switch at the next call that uses the list.
    struct Options {
        Style style;  // of the list widget
        TreeFilter filter;
        TreeOrder sort_order;
        RowContent row_content;
        std::uint32_t accepted_kinds = 0;
        bool reorderable = false;
        bool multi_selection = false;
    };

    Options options;

    // A row height that is not above 0 stops with the list's message.
    TreeView(std::vector<TreeItem> items, float row_height);

    const std::vector<TreeItem>& items() const { return items_; }
    const std::vector<TreeRow>& rows() const { return rows_; }
    const std::vector<TreeRowPath>& row_paths() const { return paths_; }
    // The row of an item that has one; loading rows are not items' rows.
    std::optional<std::uint64_t> row_of_id(std::uint64_t id) const;

    // Replaces the items, sorted when a sort order is set, and keeps of every id set, the
    // selection and the current item only ids that still exist; requested ids that vanished
    // move to vanished_requests. Then visible_items.
    void set_items(std::vector<TreeItem> items);
    // Makes the rows, paths and row-of-id map again from the items, then sync_selection.
    void visible_items();
    // The list's current row from the current item, its selected rows from the selected ids
    // (with multi-selection); ids without a row keep no row.
    void sync_selection();
    // The item a row of the current rows shows (a loading row: its item's).
    const TreeItem& item_at_row(std::uint64_t row) const;

    // Expands or collapses an item: toggled, children_requested on the first expand of an
    // item still to load, rebuild under a filter; none for an unknown id or a leaf.
    std::optional<TreeEvent> toggle(std::uint64_t id);
    // Makes the item current (and with multi-selection the only selected one), scrolled into
    // view; current_changed.
    TreeEvent select_item(Ui& ui, const ListWidgets& widgets, std::uint64_t id);
    // The row a built row widget shows now: the same index while that row is unchanged, else
    // the row of its item's id.
    std::optional<std::uint64_t> row_of(const TreeWidgets& widgets, WidgetId row_widget) const;

    // Expands an item as a click on its expander does, the rows it adds recorded for the
    // next build; an item already expanded stays so.
    void expand(std::uint64_t id);
    // Makes an item current (none: no item), then sync_selection.
    void set_current_item(std::optional<std::uint64_t> id);
    // For an owner that builds every frame: the rows the pending expansion added are built,
    // so the builds after it build only the rows in view.
    void added_rows_built() { rows_added_ = 0; }

    std::optional<std::uint64_t> current_item() const { return current_item_; }
    // The selection with multi-selection, hidden items included.
    const std::set<std::uint64_t>& selected_ids() const { return selected_ids_; }
    // Requested items that left the items, until the owner clears them.
    const ItemIdSet& vanished_requests() const { return vanished_requests_; }
    void clear_vanished_requests() { vanished_requests_.clear(); }

    // One pending event: expanders, Left and Right, drags and drops, screen-reader actions,
    // then the list's keys and clicks.
    std::optional<TreeEvent> handle_input(Ui& ui, const TreeWidgets& widgets, const UiEvent& event);
    // Once per pass over the events, after handle_input: places or hides the drop marker;
    // rebuild when the built rows no longer cover the view or a drag ended unseen.
    std::optional<TreeEvent> drop_target(Ui& ui, const TreeWidgets& widgets);

    // Builds the list under `parent` with its rows and, while an own row is dragged, the drop
    // marker.
    TreeWidgets build(Ui& ui, WidgetId parent);

    // What the rows say to a screen reader: the label (the loading text for a loading row),
    // the level (depth + 1) and, for an expandable row, whether it is expanded.
    std::string row_label(const Ui& ui, std::uint64_t row) const;
    std::uint64_t row_level(std::uint64_t row) const;
    std::optional<bool> row_expanded(std::uint64_t row) const;

  private:
    friend struct TreeViewProbe;

    // The owner's multi-selection switch, handed to the list before it is used.
    void sync_list_options() { list_.multi_selection = options.multi_selection; }
    // Records an expand or collapse that changed the row count from `before`.
    void record_toggle(std::uint64_t before, Toggle toggle);
    bool row_is_expanded(std::uint64_t row) const;
    // The widget's built row and its copy; none for a widget that is not a built row.
    std::optional<std::pair<std::uint64_t, const TreeRow*>> built_row(const TreeWidgets& widgets,
                                                                      WidgetId widget) const;
    void take_pending_toggle(const TreeWidgets& widgets);
    std::optional<TreeEvent> handle_list_input(Ui& ui, const TreeWidgets& widgets,
                                               const UiEvent& event);
    std::optional<TreeEvent> handle_drag_started(const TreeWidgets& widgets, WidgetId widget);
    std::optional<TreeEvent> handle_dropped(Ui& ui, const TreeWidgets& widgets, WidgetId target,
                                            WidgetId dragged);
    // The built row under a window point that is a drop target, its position and whether
    // the dragged item may move there.
    struct DropSpot {
        std::uint64_t target = 0;  // the row's item id
        DropPosition position = DropPosition::into;
        bool valid = false;
        Rect rect;
    };
    std::optional<DropSpot> drop_spot(Ui& ui, const TreeWidgets& widgets, Point at) const;

    void build_row(Ui& ui, std::uint64_t row, WidgetId widget, const TreeRowLook& look,
                   TreeWidgets& out) const;

    std::optional<std::uint64_t> current_item_;
    VirtualList list_;
    bool dragging_ = false;
    std::uint64_t dragged_id_ = 0;

    ItemIdSet expanded_;
    ItemIdSet requested_;
    ItemIdSet vanished_requests_;
    ItemIdSet collapsed_while_filtering_;
    std::set<std::uint64_t> selected_ids_;

    // The pending toggle: what the last expand or collapse did until a build took it.
    std::uint64_t toggle_counter_ = 0;
    std::uint64_t last_toggle_token_ = 0;
    std::uint64_t rows_added_ = 0;
    Toggle last_toggle_ = Toggle::none;

    std::vector<TreeItem> items_;
    std::vector<TreeRow> rows_;
    std::vector<TreeRowPath> paths_;
    U64Index row_index_;
    ItemIdSet present_;  // kept between set_items calls
};

}  // namespace vorla
