/*
 * Routes each ui event of a table to the part that answers it, and holds the menus and the click
 * handling. handle_event tries its cases in a fixed order: the columns button and the menus,
 * header drags, the open edit, group and key commands, clicks, column resizing, typed text, and
 * last the list navigation. Menu choices that act on columns and clicks that sort commit the open
 * edit first and give up if it is refused. Positions among the header cells and handles are turned
 * into column indices through widgets.visible.
 */
#include <algorithm>
#include <utility>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/table.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

// The columns menu's column items carry this plus the column index as their id.
constexpr std::uint32_t column_item_base = 0x10000;
// These stay below column_item_base, so menu_chosen tells an action from a column by one
// comparison: 0x10003 is column 3, while 3 is item_unfreeze.
constexpr std::uint32_t item_hide = 1;
constexpr std::uint32_t item_freeze = 2;
constexpr std::uint32_t item_unfreeze = 3;
constexpr std::uint32_t item_group_by = 4;
constexpr std::uint32_t item_stop_grouping = 5;
// Logical width the columns menu is given room for left of the button's right edge.
constexpr float columns_menu_width = 180.0f;

// A none id finds nothing, even if the list itself holds none entries.
std::optional<std::size_t> index_of(std::span<const WidgetId> ids, WidgetId id) {
    if (id.is_none()) return std::nullopt;
    const auto at = std::find(ids.begin(), ids.end(), id);
    if (at == ids.end()) return std::nullopt;
    return static_cast<std::size_t>(at - ids.begin());
}

}  // namespace

// Hidden columns are listed too, so that they can be brought back. The sole visible column is
// disabled, so the menu cannot hide the last one.
std::vector<MenuEntry> Table::column_items(const Ui&) const {
    const std::vector<std::size_t> shown = visible_columns();
    std::vector<MenuEntry> items;
    items.reserve(order.size());
    for (const std::size_t c : order) {
        const bool visible = !hidden.contains(c);
        const bool only = visible && shown.size() == 1;
        items.push_back(MenuEntry::item(columns[c].title,
                                        column_item_base + static_cast<std::uint32_t>(c), !only,
                                        visible ? MenuEntry::checked_mark : MenuEntry::unchecked));
    }
    return items;
}

// Hide is disabled for the sole visible column and freeze for the last visible one, while unfreeze
// and stop grouping appear only when there is something to undo. column must be a valid index, as
// at throws otherwise.
std::vector<MenuEntry> Table::header_menu_items(const Ui& ui, std::size_t column) const {
    const std::vector<std::size_t> shown = visible_columns();
    const std::string& title = columns.at(column).title;
    auto worded = [&](UiTextKind kind) { return ui.wording_text(UiText(kind).text(title)); };
    std::vector<MenuEntry> items;
    items.push_back(MenuEntry::item(worded(UiTextKind::hide_column), item_hide, shown.size() > 1));
    const bool last = !shown.empty() && shown.back() == column;
    items.push_back(MenuEntry::item(worded(UiTextKind::freeze_up_to), item_freeze, !last));
    if (frozen > 0)
        items.push_back(MenuEntry::item(ui.wording_text(UiText(UiTextKind::unfreeze_columns)),
                                        item_unfreeze, true));
    // Left out only if this column alone is the grouping: with grouping by 1 and 2, column 1 is
    // still offered.
    if (group_by != std::vector<std::size_t>{column})
        items.push_back(MenuEntry::item(worded(UiTextKind::group_by), item_group_by, true));
    if (!group_by.empty())
        items.push_back(MenuEntry::item(ui.wording_text(UiText(UiTextKind::stop_grouping)),
                                        item_stop_grouping, true));
    items.push_back(MenuEntry{MenuEntry::Separator{}});
    std::vector<MenuEntry> toggles = column_items(ui);
    items.insert(items.end(), std::make_move_iterator(toggles.begin()),
                 std::make_move_iterator(toggles.end()));
    return items;
}

namespace {

// The menu's answer once an item was chosen.
std::optional<TableEvent> menu_chosen(Table& table, Ui& ui, const TableWidgets& widgets,
                                      std::uint32_t id) {
    const TableMenu::Kind kind = table.menu->kind;
    const std::size_t c = table.menu->column;
    // A column toggle leaves the menu open with its entries rebuilt, so several columns can be
    // switched in a row while the marks and the disabled last column stay current.
    if (id >= column_item_base) {
        const std::size_t k = id - column_item_base;
        if (k >= table.columns.size() || !table.commit_before_action(ui, &widgets))
            return TableEvent::changed();
        const bool now_hidden = table.hidden.contains(k);
        const bool moved = table.set_column_visible(k, now_hidden);
        if (table.menu) {
            std::vector<MenuEntry> items = kind == TableMenu::Kind::header_menu
                                               ? table.header_menu_items(ui, c)
                                               : table.column_items(ui);
            table.menu->menu.set_items(std::move(items));
        }
        return moved ? TableEvent{TableEvent::ColumnsChanged{}} : TableEvent::changed();
    }
    // Closed before the commit, so the menu goes away even when a refused edit stops the action.
    // That is why kind and column were copied above.
    table.menu.reset();
    if (kind != TableMenu::Kind::header_menu) return TableEvent::changed();
    if (!table.commit_before_action(ui, &widgets)) return TableEvent::changed();
    switch (id) {
        case item_hide: table.set_column_visible(c, false); break;
        case item_freeze: return table.freeze_up_to(c);
        case item_unfreeze: return table.unfreeze();
        case item_group_by: return table.set_grouping({c});
        case item_stop_grouping: return table.set_grouping({});
        default: return TableEvent::changed();
    }
    return TableEvent{TableEvent::ColumnsChanged{}};
}

}  // namespace

std::optional<TableEvent> Table::handle_event(Ui& ui, const TableWidgets& widgets,
                                              const UiEvent& event) {
    if (group_motion.opened && widgets.group_generation == group_motion.generation)
        group_motion.opened.reset();

    const WidgetId body = widgets.body.viewport;
    const auto* click = event.get<UiEvent::Click>();

    // The columns button opens its menu, or closes any open one.
    if (click && !widgets.columns_widget.is_none() && click->widget == widgets.columns_widget) {
        if (menu) {
            menu.reset();
            return TableEvent::changed();
        }
        if (ui.contains(widgets.columns_widget)) {
            if (const std::optional<Rect> button = ui.rect(widgets.columns_widget)) {
                // Lines the menu up with the button's right edge without letting it start left of
                // 0: x 500, width 40 and scale 2 give 540 - 360 = 180, while x 100, width 40 and
                // scale 1 give -40, raised to 0.
                const float left =
                    std::max(0.0f, button->x + button->width - columns_menu_width * ui.scale_factor());
                menu = TableMenu{TableMenu::Kind::columns_menu, 0,
                                 Menu(column_items(ui), left, button->y + button->height)};
                if (ui.focus_visible() && ui.focused()) menu->menu.focus_first();
                return TableEvent::changed();
            }
        }
    }

    // A press on the button itself is left to the button's click, which closes the menu.
    if (event.get<UiEvent::DismissPopup>() && menu && !widgets.columns_widget.is_none() &&
        UiInternal::pointer(ui).hovered == widgets.columns_widget)
        return std::nullopt;

    if (const auto* context = event.get<UiEvent::ContextMenu>(); context && header_menus) {
        // Climbs from the event's widget through its parents until a header cell is met, so a hit
        // on something inside the cell counts too. If none is met, the event goes on to the cases
        // below.
        for (std::optional<WidgetId> at = context->widget;
             at && !at->is_none() && ui.contains(*at); at = ui.parent(*at)) {
            const std::optional<std::size_t> p = index_of(widgets.header_cells, *at);
            if (!p || *p >= widgets.visible.size()) continue;
            const std::size_t c = widgets.visible[*p];
            menu = TableMenu{TableMenu::Kind::header_menu, c,
                             Menu(header_menu_items(ui, c), context->point.x, context->point.y)};
            return TableEvent::changed();
        }
    }

    // A menu whose widgets are not built yet is passed over. Events the menu does not answer fall
    // through to the table.
    if (menu && widgets.menu_widgets) {
        const MenuResponse response = menu->menu.handle_event(*widgets.menu_widgets, event);
        switch (response.kind) {
            case MenuResponse::chosen: return menu_chosen(*this, ui, widgets, response.id);
            case MenuResponse::close: menu.reset(); return TableEvent::changed();
            case MenuResponse::changed: return TableEvent::changed();
            case MenuResponse::none: break;
        }
    }

    if (const auto* dropped = event.get<UiEvent::Dropped>();
        dropped && index_of(widgets.header_cells, dropped->dragged))
        return drop_column(ui, widgets);
    if (const auto* started = event.get<UiEvent::DragStarted>()) {
        if (const std::optional<std::size_t> p = index_of(widgets.header_cells, started->widget);
            p && *p < widgets.visible.size())
            return begin_column_drag(widgets.visible[*p]);
    }

    // A set outer value ends here even with no event inside, which keeps keys used by the edit
    // away from the body.
    if (std::optional<std::optional<TableEvent>> edited = handle_edit_event(ui, widgets, event))
        return std::move(*edited);

    if (const auto* action = event.get<UiEvent::AccessAction>()) {
        if (const std::optional<std::size_t> r = display_row_of_widget(widgets, action->widget)) {
            const std::optional<GroupInfo> group = model.group_of_row(*r);
            if (!group) return std::nullopt;
            const std::uint64_t id = model.id_at(*r);
            const auto asked = static_cast<AccessAction>(action->action);
            // A request for the state the group already has is ignored, so it does not toggle the
            // group the other way.
            if (asked == AccessAction::collapse && group->expanded)
                return toggle_group(ui, &widgets, id, false);
            if (asked == AccessAction::expand && !group->expanded)
                return toggle_group(ui, &widgets, id, true);
            return std::nullopt;
        }
    }

    if (const auto* key = event.get<UiEvent::KeyAction>()) {
        // The editor's other commands count as the body's.
        const bool from_editor = edit && widgets.editor_shown && key->widget == widgets.editor &&
                                 !widgets.editor.is_none();
        if (!body.is_none() && (key->widget == body || from_editor))
            return body_command(ui, widgets, *key);
    }

    if (click) {
        // The last argument of toggle_group is the wanted expanded state, so a collapsed group
        // passes true and opens.
        if (const auto expander =
                std::find_if(widgets.expanders.begin(), widgets.expanders.end(),
                             [&](const TableExpander& e) { return e.widget == click->widget; });
            expander != widgets.expanders.end())
            return toggle_group(ui, &widgets, expander->group,
                                model.is_collapsed(expander->group));
        if (click->button == 0 && click->count == 2)
            if (const std::optional<std::size_t> r = display_row_of_widget(widgets, click->widget);
                r && model.display()[*r].is_group()) {
                const std::uint64_t id = model.id_at(*r);
                return toggle_group(ui, &widgets, id, model.is_collapsed(id));
            }
        if (const std::optional<std::size_t> p = index_of(widgets.header_cells, click->widget);
            p && *p < widgets.visible.size()) {
            // The edit is settled before the sort; a refused one leaves the sort undone and the
            // edit open.
            const Commit done = commit_and_refocus(ui, &widgets);
            if (done.kind == Commit::Kind::refused) return TableEvent::changed();
            if (done.edited) pending_events.push_back(*done.edited);
            return sort_by(widgets.visible[*p]);
        }
        if (click->button == 0)
            for (const ListRow& row : widgets.body.rows)
                if (row.widget == click->widget) return row_click(ui, widgets, *click, row.widget);
    }

    // Resizing spans three events: the press on a handle hands over the column and the starting x,
    // drags pass on the new x, and the release ends it.
    if (const auto* press = event.get<UiEvent::PointerPressed>()) {
        if (const std::optional<std::size_t> p = index_of(widgets.handles, press->widget);
            p && *p < widgets.visible.size()) {
            begin_resize(widgets.visible[*p], press->point.x);
            return std::nullopt;
        }
    }
    if (const auto* drag = event.get<UiEvent::PointerDragged>();
        drag && index_of(widgets.handles, drag->widget))
        return resize_to(ui, drag->point.x);
    if (const auto* release = event.get<UiEvent::PointerReleased>();
        release && index_of(widgets.handles, release->widget)) {
        end_resize();
        return std::nullopt;
    }

    // Typing on the body opens an edit with that text in place of the cell's. An open edit has
    // already taken body text in handle_edit_event, so this case only starts new ones. If the
    // current row has no column to edit, the text is not used.
    if (const auto* typed = event.get<UiEvent::WidgetText>();
        typed && !body.is_none() && typed->widget == body) {
        const std::size_t rows = model.display_count();
        if (!list.current_row || *list.current_row >= rows) return std::nullopt;
        const std::size_t r = static_cast<std::size_t>(*list.current_row);
        const std::optional<std::size_t> c = column_to_edit(r);
        if (!c || !begin_edit(r, *c, typed->text)) return std::nullopt;
        return TableEvent::changed();
    }

    return navigate(ui, widgets.body, event, widgets);
}

namespace {

// The visible position of the cell under the pointer in a built row, through the hit widget's
// ancestors; cells after the frozen ones sit in the row's scrolling part.
std::optional<std::size_t> column_under_pointer(Ui& ui, const TableWidgets& widgets,
                                                WidgetId row) {
    // Without a pointer inside, or once the row is gone, no column is reported and row_click acts
    // on the row alone.
    if (!UiInternal::pointer(ui).inside || !ui.contains(row)) return std::nullopt;
    const std::optional<WidgetId> hit = ui.hit_test(UiInternal::pointer(ui).position.x,
                                                    UiInternal::pointer(ui).position.y);
    if (!hit) return std::nullopt;
    WidgetId below = WidgetId::none();
    WidgetId inner = WidgetId::none();
    // On the way up, below trails as the last widget before the row and inner as the one before
    // that. A hit on text in a scrolling cell goes text, cell, scrolling part, row, which leaves
    // below as the scrolling part and inner as the cell.
    for (std::optional<WidgetId> at = *hit; at && !at->is_none(); at = ui.parent(*at)) {
        if (*at == row) break;
        inner = below;
        below = *at;
        if (const std::optional<WidgetId> up = ui.parent(*at); !up || up->is_none())
            return std::nullopt;
    }
    // A hit on the row itself leaves below none, since the loop breaks at once.
    if (below.is_none() || ui.parent(below) != row) return std::nullopt;
    const std::vector<WidgetId>& cells = ui.children(row);
    const std::optional<std::size_t> p = index_of(cells, below);
    if (!p) return std::nullopt;
    // With frozen cells, the child at index k is the scrolling part, and its children go on
    // counting from k: with k = 2, the part's second child (q = 1) is position 3. With k = 0 the
    // row's children are taken as the cells themselves.
    const std::size_t k = widgets.frozen_shown;
    if (k > 0 && *p == k) {
        if (inner.is_none()) return std::nullopt;
        const std::optional<std::size_t> q = index_of(ui.children(below), inner);
        if (!q) return std::nullopt;
        return k + *q;
    }
    return p;
}

}  // namespace

std::optional<TableEvent> Table::row_click(Ui& ui, const TableWidgets& widgets,
                                           const UiEvent::Click& click, WidgetId row) {
    // While the edit has an error, clicks on rows leave the selection alone, so the refused text
    // stays open for correction.
    if (edit && edit->error) return TableEvent::changed();
    const std::optional<std::size_t> shown = display_row_of_widget(widgets, row);
    if (!shown) return std::nullopt;
    const std::size_t r = *shown;
    const bool data = !model.display()[r].is_group();
    std::optional<std::size_t> column;
    if (const std::optional<std::size_t> p = column_under_pointer(ui, widgets, row);
        p && *p < widgets.visible.size())
        column = widgets.visible[*p];

    if (click.count == 2 && data && column && model.edit_text(r, *column)) {
        begin_edit(r, *column, std::nullopt);
        return TableEvent::changed();
    }
    if (cell_selection && data && column) {
        const bool toggling =
            list.multi_selection && (click.modifiers.control || click.modifiers.super);
        const bool shift = click.modifiers.shift;
        // Control or super without shift toggles rows under multiple selection, so the column and
        // its span stay as they are.
        if (!toggling || shift) {
            // Read before current_column is overwritten, both to find the anchor and to tell
            // whether anything changed.
            const std::optional<std::size_t> before_column = effective_current_column();
            const ColumnSpan before_span = column_span;
            if (shift) {
                // An existing anchor is kept, so repeated shift clicks stretch from one place:
                // from column 1, a shift click on 4 anchors at 1, and a next one on 2 still spans
                // from 1.
                const std::size_t anchor = column_span.kind == ColumnSpan::Kind::from_anchor
                                               ? column_span.anchor_column
                                               : before_column.value_or(*column);
                column_span = ColumnSpan::from_anchor(anchor);
            } else {
                column_span = ColumnSpan::current();
            }
            current_column = column;
            // navigate may have nothing to report for the row, yet the new column or span still
            // needs a changed event.
            if (before_column != column || before_span != column_span) {
                std::optional<TableEvent> answer = navigate(ui, widgets.body, UiEvent{click}, widgets);
                return answer ? std::move(answer) : TableEvent::changed();
            }
        }
    }
    return navigate(ui, widgets.body, UiEvent{click}, widgets);
}

}  // namespace vorla
