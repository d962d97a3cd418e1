// The tree view's rows and ids: replacing the items, deriving the rows, toggles, and the
// input that is not drag and drop.

#include "vorla-ui/widgets/tree_view.hpp"

#include <algorithm>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

// The items stay in the order given, as no sort order can be set yet. Rows are derived at once, so
// lookups work before the first build.
TreeView::TreeView(std::vector<TreeItem> items, float row_height)
    : list_(row_height), items_(std::move(items)) {
    list_.claimed_commands = {action_value(KeyAction::Left), action_value(KeyAction::Right)};
    visible_items();
}

std::optional<std::uint64_t> TreeView::row_of_id(std::uint64_t id) const {
    if (const std::uint32_t* row = row_index_.find(id)) return *row;
    return std::nullopt;
}

// The order matters: present_ must hold the new ids before anything is pruned against it, and the
// rows come last because they are made from the pruned sets. An id that remains stays in
// requested_, so its children are not asked for twice; one that leaves and later returns can ask
// again.
void TreeView::set_items(std::vector<TreeItem> items) {
    items_ = std::move(items);
    if (options.sort_order) TreeItems::sort_all(items_, options.sort_order);
    present_.clear();
    TreeItems::collect_ids(items_, present_);
    const auto gone = [this](std::uint64_t id) { return !present_.contains(id); };
    std::erase_if(expanded_, gone);
    // Vanished requests are copied out before the erase below removes them.
    for (const std::uint64_t id : requested_)
        if (gone(id)) vanished_requests_.insert(id);
    std::erase_if(requested_, gone);
    std::erase_if(collapsed_while_filtering_, gone);
    std::erase_if(selected_ids_, gone);
    if (current_item_ && gone(*current_item_)) current_item_.reset();
    visible_items();
}

void TreeView::visible_items() {
    rows_.clear();
    paths_.clear();
    const VisibleRules rules{expanded_, collapsed_while_filtering_,
                             options.filter ? &options.filter : nullptr};
    (void)TreeItem::collect_visible(items_, 0, std::nullopt, rules, rows_, paths_);
    row_index_.clear();
    for (std::uint64_t row = 0; row < rows_.size(); ++row) {
        // A loading row carries its item's id; indexed, it would take over the item's entry and
        // row_of_id would lead to the placeholder.
        if (rows_[row].loading) continue;
        // A repeated id belongs to its later row.
        auto [slot, fresh] = row_index_.try_emplace(rows_[row].id, static_cast<std::uint32_t>(row));
        if (!fresh) *slot = static_cast<std::uint32_t>(row);
    }
    sync_selection();
}

// Hidden items lose their row here but not their id, so they become current or selected again once
// a row shows them.
void TreeView::sync_selection() {
    list_.current_row = current_item_ ? row_of_id(*current_item_) : std::nullopt;
    if (!options.multi_selection) return;
    std::vector<std::uint64_t> shown;
    for (const std::uint64_t id : selected_ids_)
        if (const std::optional<std::uint64_t> row = row_of_id(id)) shown.push_back(*row);
    list_.set_selected_rows(std::move(shown));
}

// Climbs the parent rows to the top level, then picks a child by index on the way back. With path
// {0, 1}, row 1 is the second child of row 0's item. The paths must match items_, so visible_items
// has to follow every change of the items.
const TreeItem& TreeView::item_at_row(std::uint64_t row) const {
    const TreeRowPath& path = paths_.at(row);
    if (!path.parent) return items_.at(path.index);
    return item_at_row(*path.parent).children.at(path.index);
}

// Read from the rows, not the id sets, so it holds with and without a filter. For depths 0, 1, 0
// only the first row is expanded; the last row never is.
bool TreeView::row_is_expanded(std::uint64_t row) const {
    return row + 1 < rows_.size() && rows_[row + 1].depth > rows_[row].depth;
}

std::string TreeView::row_label(const Ui& ui, std::uint64_t row) const {
    if (rows_.at(row).loading) return ui.wording_text(UiText(UiTextKind::loading));
    return item_at_row(row).label;
}

std::uint64_t TreeView::row_level(std::uint64_t row) const { return rows_.at(row).depth + 1; }

std::optional<bool> TreeView::row_expanded(std::uint64_t row) const {
    if (!rows_.at(row).expandable) return std::nullopt;
    return row_is_expanded(row);
}

// The item pointer stays good through the rebuild because visible_items remakes only the rows. The
// row count has to be taken before it, for record_toggle.
std::optional<TreeEvent> TreeView::toggle(std::uint64_t id) {
    const TreeItem* item = TreeItem::find(items_, id);
    if (!item || !item->expandable()) return std::nullopt;
    const std::uint64_t before = rows_.size();
    bool now_expanded = false;
    const bool filtering = static_cast<bool>(options.filter);
    if (filtering) {
        const bool matches = std::ranges::any_of(item->children, [this](const TreeItem& child) {
            return child.matches_below(options.filter);
        });
        // With no match below there are no rows to show or hide. An item still to load ends here
        // too, so a filter never leads to a request.
        if (!matches) return std::nullopt;
        // Under a filter the set is inverted: it names collapsed items, so removing an id expands
        // it. expanded_ is untouched and applies again once the filter is gone.
        now_expanded = collapsed_while_filtering_.erase(id) != 0;
        if (!now_expanded) collapsed_while_filtering_.insert(id);
    } else {
        now_expanded = expanded_.erase(id) == 0;
        if (now_expanded) expanded_.insert(id);
    }
    visible_items();
    record_toggle(before, now_expanded ? Toggle::expanded : Toggle::collapsed);

    if (filtering) return TreeEvent{TreeEvent::rebuild};
    // The insert runs only for an expanded item with nothing loaded, and succeeds once per id; a
    // later expand answers toggled.
    if (now_expanded && item->has_children && item->children.empty() &&
        requested_.insert(id).second)
        return TreeEvent{TreeEvent::children_requested, 0, id};
    return TreeEvent{TreeEvent::toggled, static_cast<std::uint8_t>(now_expanded), id};
}

// Each toggle gets a new token, so a build's record shows which toggle it took. Growing from 10 to
// 14 rows records 4; shrinking records 0, as the unsigned difference would wrap.
void TreeView::record_toggle(std::uint64_t before, Toggle toggle) {
    last_toggle_token_ = ++toggle_counter_;
    rows_added_ = rows_.size() > before ? rows_.size() - before : 0;
    last_toggle_ = toggle;
}

// Unlike toggle, this sends no event and requests no children, and under a filter it leaves the
// rows as they are.
void TreeView::expand(std::uint64_t id) {
    const std::uint64_t before = rows_.size();
    expanded_.insert(id);
    visible_items();
    record_toggle(before, Toggle::expanded);
}

// The id is not checked: one without a row is kept, and the list just has no current row.
void TreeView::set_current_item(std::optional<std::uint64_t> id) {
    current_item_ = id;
    sync_selection();
}

TreeEvent TreeView::select_item(Ui& ui, const ListWidgets& widgets, std::uint64_t id) {
    current_item_ = id;
    if (options.multi_selection) selected_ids_ = {id};
    // The list must know its new current row before the scroll, which is skipped when the item has
    // no row.
    sync_selection();
    if (list_.current_row) list_.scroll_to_row(ui, widgets, *list_.current_row);
    return TreeEvent{TreeEvent::current_changed, 0, id};
}

// The returned copy points into `widgets` and lives no longer than it does.
std::optional<std::pair<std::uint64_t, const TreeRow*>> TreeView::built_row(
    const TreeWidgets& widgets, WidgetId widget) const {
    const std::size_t count = std::min(widgets.list.rows.size(), widgets.rows.size());
    for (std::size_t k = 0; k < count; ++k)
        if (widgets.list.rows[k].widget == widget)
            return std::pair{widgets.list.rows[k].row, &widgets.rows[k]};
    return std::nullopt;
}

// The widgets may be older than the rows. If item 7 was built at row 3 and two rows have since
// appeared above it, row 3 no longer equals the copy and the id leads to row 5.
std::optional<std::uint64_t> TreeView::row_of(const TreeWidgets& widgets,
                                              WidgetId row_widget) const {
    const auto built = built_row(widgets, row_widget);
    if (!built) return std::nullopt;
    const auto [index, copy] = *built;
    if (index < rows_.size() && rows_[index] == *copy) return index;
    const std::optional<std::uint64_t> item_row = row_of_id(copy->id);
    if (!copy->loading) return item_row;
    // A placeholder is found directly below its item; once the children are loaded it has no row
    // any more.
    if (item_row && *item_row + 1 < rows_.size() && rows_[*item_row + 1].loading)
        return *item_row + 1;
    return std::nullopt;
}

// Only the toggle this build took is cleared. One made after the build has a newer token and stays
// pending.
void TreeView::take_pending_toggle(const TreeWidgets& widgets) {
    if (last_toggle_ != Toggle::none && widgets.toggle_token == last_toggle_token_)
        last_toggle_ = Toggle::none;
}

std::optional<TreeEvent> TreeView::handle_input(Ui& ui, const TreeWidgets& widgets,
                                                const UiEvent& event) {
    // Comes first, because the event below may record a new toggle that these widgets have not
    // taken.
    take_pending_toggle(widgets);

    if (const auto* click = event.get<UiEvent::Click>()) {
        // A click on an expander ends here even when toggle answers none, so the list does not
        // also treat it as a row click.
        for (const TreeExpander& expander : widgets.expanders)
            if (expander.widget == click->widget) return toggle(expander.item);
    }

    if (const auto* key = event.get<UiEvent::KeyAction>();
        key && key->widget == widgets.list.viewport &&
        (key->action == action_value(KeyAction::Left) ||
         key->action == action_value(KeyAction::Right))) {
        // From here Left and Right are answered in full and never reach the list, even when there
        // is nothing to do.
        if (!current_item_) return std::nullopt;
        const std::optional<std::uint64_t> at = row_of_id(*current_item_);
        if (!at) return std::nullopt;
        const std::uint64_t r = *at;
        const TreeRow& row = rows_[r];
        if (key->action == action_value(KeyAction::Right)) {
            if (!row.expandable) return std::nullopt;
            // The id is passed by value, which matters because toggle remakes rows_ and leaves
            // `row` dangling.
            if (!row_is_expanded(r)) return toggle(row.id);
            // An expanded row has a next row, which is its first child or the placeholder; the
            // placeholder cannot be made current this way.
            if (rows_[r + 1].loading) return std::nullopt;
            return select_item(ui, widgets.list, rows_[r + 1].id);
        }
        if (row_is_expanded(r)) return toggle(row.id);
        // The nearest row above with a smaller depth is the parent. For depths 0, 1, 2, 1, going
        // left from row 3 passes rows 2 and 1 and selects row 0.
        for (std::uint64_t up = r; up-- > 0;)
            if (rows_[up].depth < row.depth) return select_item(ui, widgets.list, rows_[up].id);
        return std::nullopt;
    }

    if (const auto* started = event.get<UiEvent::DragStarted>(); started && options.reorderable)
        return handle_drag_started(widgets, started->widget);
    if (const auto* dropped = event.get<UiEvent::Dropped>())
        return handle_dropped(ui, widgets, dropped->target, dropped->dragged);

    if (const auto* action = event.get<UiEvent::AccessAction>()) {
        // A request on a built row is settled here, also when it changes nothing; for other
        // widgets it goes on to the list.
        if (const std::optional<std::uint64_t> r = row_of(widgets, action->widget)) {
            const TreeRow& row = rows_[*r];
            const bool open = row_is_expanded(*r);
            const auto asked = static_cast<AccessAction>(action->action);
            if (asked == AccessAction::expand && row.expandable && !open) return toggle(row.id);
            if (asked == AccessAction::collapse && open) return toggle(row.id);
            return std::nullopt;
        }
    }

    return handle_list_input(ui, widgets, event);
}

// The list speaks in rows, so each answer is turned into item ids before it is kept or sent, and
// rows past the end are dropped.
std::optional<TreeEvent> TreeView::handle_list_input(Ui& ui, const TreeWidgets& widgets,
                                                     const UiEvent& event) {
    sync_list_options();
    const std::optional<ListEvent> answer =
        list_.handle_input(ui, widgets.list, event, rows_.size(),
                           [&](WidgetId widget) { return row_of(widgets, widget); });
    if (!answer) return std::nullopt;
    switch (answer->code) {
        case ListEvent::current_row_changed:
            if (answer->row >= rows_.size()) {
                current_item_.reset();
                return std::nullopt;
            }
            // A loading row has its item's id, so moving onto it makes that item current.
            current_item_ = rows_[answer->row].id;
            return TreeEvent{TreeEvent::current_changed, 0, *current_item_};
        case ListEvent::row_activated:
            if (answer->row >= rows_.size()) return std::nullopt;
            return TreeEvent{TreeEvent::activated, 0, rows_[answer->row].id};
        case ListEvent::selection_changed: {
            // Selected items hidden under a collapsed parent stay selected.
            std::erase_if(selected_ids_,
                          [this](std::uint64_t id) { return row_of_id(id).has_value(); });
            for (const std::uint64_t row : list_.selected)
                if (row < rows_.size()) selected_ids_.insert(rows_[row].id);
            current_item_.reset();
            if (list_.current_row && *list_.current_row < rows_.size())
                current_item_ = rows_[*list_.current_row].id;
            return TreeEvent{TreeEvent::selection_changed};
        }
        case ListEvent::rebuild_needed:
            return TreeEvent{TreeEvent::rebuild};
    }
    return std::nullopt;
}

}  // namespace vorla
