/*
 * Keeps the state of a menu with nested submenus, builds one popup for each open level and turns
 * events and pointer movement into changes of that state. The path holds the index of the opened
 * entry at each level, and focus holds one optional highlight per level, so it is one longer than
 * the path. Building answers the row ids together with a copy of the path. Event and hover
 * handling take that answer back and compare its path with the current one before acting on a row,
 * because the menu may have changed since it was built.
 */
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/menu.hpp"

#include <algorithm>

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

// Used for check marks, item icons, empty slots and chevrons alike, so that the texts of all rows
// start at the same place.
constexpr float icon_size = 14.0f;
// Before the first layout of a new level, it opens this far right of its parent level.
constexpr float unplaced_submenu_shift = 180.0f;

// Separators fall through to false, so moving the highlight skips them just as it skips disabled
// entries.
bool enabled_entry(const MenuEntry& entry) {
    if (const auto* item = std::get_if<MenuEntry::Item>(&entry.kind)) return item->enabled;
    if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.kind)) return submenu->enabled;
    return false;
}

// The pointer leads into the entry itself and is good only as long as the entry list is not
// replaced.
const MenuEntry::Submenu* enabled_submenu(const MenuEntry& entry) {
    const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.kind);
    return submenu && submenu->enabled ? submenu : nullptr;
}

IconSource builtin(const BuiltinSvg& svg) { return IconSource(svg.text, svg.key); }

// The minimum size and the zero shrink keep a long text in the row from squeezing the icon.
Style icon_box() {
    Style style;
    style.layout.size = {StyleLength::px(icon_size), StyleLength::px(icon_size)};
    style.layout.min_size = style.layout.size;
    style.layout.flex_shrink = 0.0f;
    return style;
}

// Lets items and submenus go through the same row code. The pointers borrow from the entry being
// built and must not outlive it. icon and shortcut have two empty states, a null pointer for a
// submenu and an empty optional for an item without one, so both are tested before use.
struct RowParts {
    const std::string* text;
    const std::optional<IconSource>* icon = nullptr;
    const std::optional<Shortcut>* shortcut = nullptr;
    std::uint8_t checked = MenuEntry::no_mark;
    bool enabled = true;
    bool submenu = false;
};

}  // namespace

// One empty highlight for the root level and an empty path: this sets up the rule that
// focus.size() is path.size() + 1.
Menu::Menu(std::vector<MenuEntry> entries, float x, float y)
    : items(std::move(entries)), focus(1), position{x, y} {}

// Walks down from the root along the path. With path {2, 0}, level 2 gives the entries of the
// submenu at index 0 inside the submenu at index 2. The answer is null when the level is deeper
// than the path, an index is out of range or an entry on the way is no submenu. The pointer leads
// into items.
const std::vector<MenuEntry>* Menu::level_entries(std::size_t level) const {
    const std::vector<MenuEntry>* entries = &items;
    for (std::size_t k = 0; k < level; ++k) {
        if (k >= path.size() || path[k] >= entries->size()) return nullptr;
        const auto* submenu = std::get_if<MenuEntry::Submenu>(&(*entries)[path[k]].kind);
        if (!submenu) return nullptr;
        entries = &submenu->entries;
    }
    return entries;
}

// Leaves `level` itself open and drops what is deeper, so closing level k takes close_below(k -
// 1). With path {2, 0}, level 1 leaves path {2} and two highlights. The highlights of the levels
// that stay are kept, and a level at or past the end of the path changes nothing.
void Menu::close_below(std::size_t level) {
    path.resize(std::min(path.size(), level));
    focus.resize(path.size() + 1);
}

// Open submenus are carried over by position, not by id or text: the path is kept up to the first
// index that no longer names an enabled submenu.
void Menu::set_items(std::vector<MenuEntry> entries) {
    items = std::move(entries);
    // Must point into the new list, so it is taken after the assignment; pointers into the old
    // entries are no longer valid.
    const std::vector<MenuEntry>* level = &items;
    std::size_t kept = 0;
    for (; kept < path.size(); ++kept) {
        if (path[kept] >= level->size()) break;
        const MenuEntry::Submenu* submenu = enabled_submenu((*level)[path[kept]]);
        if (!submenu) break;
        level = &submenu->entries;
    }
    // Cut before the highlights are checked, because level_entries follows the path.
    path.resize(kept);
    focus.resize(path.size() + 1);
    for (std::size_t k = 0; k < focus.size(); ++k) {
        if (!focus[k]) continue;
        const std::vector<MenuEntry>* shown = level_entries(k);
        // A highlight survives only on an entry that exists and is enabled at the same index.
        if (!shown || *focus[k] >= shown->size() || !enabled_entry((*shown)[*focus[k]]))
            focus[k].reset();
    }
}

// Clearing first makes move_focus start before the first entry; without it the highlight would go
// on from where it was. With no enabled entry the root is left without a highlight.
void Menu::focus_first() {
    focus[0].reset();
    move_focus(0, 1);
}

// Steps through the level with wrap-around until it meets an enabled entry. At most one full round
// is made, so a list with nothing enabled ends the loop and leaves the highlight as it was, and a
// sole enabled entry keeps it.
void Menu::move_focus(std::size_t level, int step) {
    const std::vector<MenuEntry>* entries = level_entries(level);
    if (!entries || entries->empty() || level >= focus.size()) return;
    const auto count = static_cast<std::int64_t>(entries->size());
    // Without a highlight the start lies just outside the list: with 4 entries, a step of -1 goes
    // from 4 to 3, the last, and a step of 1 from -1 to 0, the first.
    std::int64_t index = focus[level] ? static_cast<std::int64_t>(*focus[level])
                         : step < 0   ? count
                                      : -1;
    for (std::int64_t taken = 0; taken < count; ++taken) {
        // Adding count before the second remainder brings a negative index back into range: with 4
        // entries, -1 becomes 3, and 4 becomes 0.
        index = ((index + step) % count + count) % count;
        if (enabled_entry((*entries)[static_cast<std::size_t>(index)])) {
            focus[level] = static_cast<std::size_t>(index);
            return;
        }
    }
}

// Replaces whatever was open under `level`. The level must itself be open, or the index would be
// appended at the wrong depth. The new level starts without a highlight, while the parent level
// keeps its own.
void Menu::open_submenu(std::size_t level, std::size_t index) {
    close_below(level);
    path.push_back(index);
    focus.resize(path.size() + 1);
    focus.back().reset();
}

// Tells whether a level of an earlier build still stands for the same open submenu. With build
// path {2, 0} and current path {2, 1}, levels 0 and 1 are current and level 2 is not. Only indices
// are compared, so after set_items an entry index still needs its own range check.
bool Menu::level_current(const MenuBuild& build, std::size_t level) const {
    return level <= path.size() && level <= build.path.size() &&
           std::equal(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(level),
                      build.path.begin());
}

// Adds the popups from the root level outwards, each placed by the rectangles of the level before
// it. Nothing in the menu changes here; clicks, keys and hover are worked out later from the
// returned ids.
MenuBuild Menu::build(Ui& ui, WidgetId owner) const {
    if (!ui.contains(owner)) ui.fail_stale_widget(owner);
    const Theme& theme = ui.theme_of(owner);
    const ThemeMetrics& metrics = theme.metrics;
    const Palette& palette = theme.palette;
    const bool rtl = ui.right_to_left();

    MenuBuild out;
    out.path = path;
    Point at = position;
    // Runs one step past the path's length: a path of two open submenus means three popups.
    // focus[k] relies on the highlight list having that same length.
    for (std::size_t k = 0; k <= path.size(); ++k) {
        Style panel;
        panel.layout.flex_direction = StyleLayout::Direction::column;
        panel.layout.min_size.width = StyleLength::px(180.0f);
        panel.layout.padding = StyleEdges::all(StyleLength::px(4.0f));
        const float r = metrics.radius_large;
        panel.corner_radii = CornerRadii{r, r, r, r};
        panel.border_width = metrics.border_width;
        Rgba shadow = palette.shadow;
        // The theme's opacity may push the product past 1, so it is held to the valid range: 0.5
        // times 3 becomes 1.
        shadow.a = std::clamp(shadow.a * metrics.shadow_medium.opacity, 0.0f, 1.0f);
        panel.shadow = Shadow{shadow, 0.0f, metrics.shadow_medium.offset, metrics.shadow_medium.blur};
        // Keys are asked for on the panel and not on the rows, which is why handle_event compares
        // a key's widget with the popup ids.
        panel.reported_keys = {action_value(KeyAction::Up),    action_value(KeyAction::Down),
                               action_value(KeyAction::Left),  action_value(KeyAction::Right),
                               action_value(KeyAction::Enter), action_value(KeyAction::Space),
                               action_value(KeyAction::Escape)};
        panel.keep_focus_on_press = true;
        panel = Style::access(std::move(panel), AccessRole::menu);
        // The root level moves in vertically and deeper levels sideways, with the sign turned
        // round for right-to-left text.
        panel.transitions[static_cast<std::size_t>(TransitionSlot::appear)] = StyleTransition{
            k == 0 ? 0.0f : (rtl ? 4.0f : -4.0f), k == 0 ? -4.0f : 0.0f, 1.0f,
            Motion::timed(metrics.motion_fast, Easing::cubic_out)};
        panel.role("menu");
        // After the role, so that a style sheet rule for menus may replace them.
        panel.background = palette.popover;
        panel.border_color = palette.border;

        MenuLevel level;
        // In right-to-left layout a submenu grows leftwards from its parent, so the point then
        // marks its right side.
        level.popup = k > 0 && rtl ? ui.popup_left_of(at.x, at.y, std::move(panel))
                                   : ui.popup_at(at.x, at.y, std::move(panel));

        const std::vector<MenuEntry>* entries = level_entries(k);
        const std::optional<std::size_t> highlight = focus[k];
        const std::optional<std::size_t> open = k < path.size() ? std::optional(path[k]) : std::nullopt;
        // An index path that leads nowhere gives null entries; the level then stays empty but is
        // still added, so levels and path keep matching indices.
        for (std::size_t i = 0; entries && i < entries->size(); ++i) {
            const MenuEntry& entry = (*entries)[i];
            ui.key(i);
            // A separator uses up its index but is not added to level.items, so no click or hover
            // is ever matched to it.
            if (std::holds_alternative<MenuEntry::Separator>(entry.kind)) {
                Style line;
                line.layout.size.height = StyleLength::px(metrics.border_width);
                line.layout.margin.top = line.layout.margin.bottom = StyleLength::px(4.0f);
                line.layout.flex_shrink = 0.0f;
                line.background = palette.border;
                ui.panel(level.popup, std::move(line));
                continue;
            }
            RowParts parts;
            if (const auto* item = std::get_if<MenuEntry::Item>(&entry.kind)) {
                parts = RowParts{&item->text, &item->icon, &item->shortcut, item->checked,
                                 item->enabled, false};
            } else {
                const auto& submenu = std::get<MenuEntry::Submenu>(entry.kind);
                parts = RowParts{&submenu.text, nullptr, nullptr, MenuEntry::no_mark,
                                 submenu.enabled, true};
            }
            // The row of an open submenu stays marked even while the level's highlight is empty or
            // on another row, so the way to the open level can be seen.
            const bool highlighted = highlight == i || open == i;

            Style row;
            row.layout.flex_direction = StyleLayout::Direction::row;
            row.layout.align_items = StyleLayout::Align::center;
            row.layout.padding = StyleEdges{StyleLength::px(8.0f), StyleLength::px(8.0f),
                                            StyleLength::px(4.0f), StyleLength::px(4.0f)};
            row.layout.gap = {StyleLength::px(8.0f), StyleLength::px(8.0f)};
            const float item_radius = metrics.radius_medium;
            row.corner_radii = CornerRadii{item_radius, item_radius, item_radius, item_radius};
            if (metrics.min_target_size > 0.0f)
                row.layout.min_size.height = StyleLength::px(metrics.min_target_size);
            row.disabled = !parts.enabled;
            row.clickable = true;
            if (highlighted) {
                row.background = palette.highlight;
                row.role_with_overrides("menu.item", true, row.explicit_fields());
            } else {
                row.role("menu.item");
            }

            // An unchecked mark counts too: an item that can be checked is announced as a check
            // box in both states.
            const bool check_item = parts.checked != MenuEntry::no_mark;
            row = Style::access(std::move(row), check_item ? AccessRole::menu_item_check_box : AccessRole::menu_item,
                                [&](AccessNode& node) {
                                    node.set_text(AccessProp::label, *parts.text);
                                    if (check_item) {
                                        node.set_bool(AccessProp::toggled, parts.checked == MenuEntry::checked_mark);
                                    } else {
                                        if (parts.shortcut && *parts.shortcut)
                                            node.set_text(AccessProp::keyboard_shortcut,
                                                          (*parts.shortcut)->label(LabelStyle::words));
                                        if (parts.submenu) node.set_bool(AccessProp::expanded, open == i);
                                    }
                                    if (highlight == i) node.set_bool(AccessProp::selected, true);
                                });

            const WidgetId row_id = ui.panel(level.popup, std::move(row));
            // The check mark takes the place of the item's own icon. A row with neither gets an
            // empty box, which keeps its text in line with the others.
            if (parts.checked == MenuEntry::checked_mark)
                ui.icon(row_id, builtin(builtin_icons::check_mark), icon_box());
            else if (parts.icon && *parts.icon)
                ui.icon(row_id, **parts.icon, icon_box());
            else
                ui.panel(row_id, icon_box());
            Style text;
            // The text takes the spare width and so pushes the shortcut and the chevron to the far
            // end of the row.
            text.layout.flex_grow = 1.0f;
            ui.label(row_id, *parts.text, std::move(text));
            if (parts.shortcut && *parts.shortcut) {
                Style keys;
                keys.text_color = palette.text_muted;
                ui.label(row_id, (*parts.shortcut)->label(LabelStyle::words), std::move(keys));
            }
            if (parts.submenu) {
                Style chevron = icon_box();
                chevron.text_color = palette.text_muted;
                ui.icon(row_id, builtin(builtin_icons::chevron_right), std::move(chevron));
            }
            // The entry's index goes along because separators make it differ from the position in
            // this list: item, separator, item is stored with indices 0 and 2.
            level.items.emplace_back(row_id, i);
        }

        if (k < path.size()) {
            std::optional<Rect> row_rect;
            for (const auto& [row_id, index] : level.items)
                if (index == path[k]) row_rect = ui.rect(row_id);
            // With both rectangles known the next level overlaps this one by 2: a panel at x 100
            // and 200 wide puts it at 298. Going up 4 makes up for the panel's top padding, so its
            // first row lines up with the parent row. Without them, the point moves right by the
            // fixed shift, or stays put in right-to-left layout.
            const std::optional<Rect> popup_rect = ui.rect(level.popup);
            if (row_rect && popup_rect)
                at = Point{rtl ? popup_rect->x + 2.0f : popup_rect->x + popup_rect->width - 2.0f,
                           row_rect->y - 4.0f};
            else if (!rtl)
                at.x += unplaced_submenu_shift;
        }
        out.levels.push_back(std::move(level));
    }
    return out;
}

// Changes only the menu's own state and reports the rest: choosing an item or closing the root is
// answered to the caller and leaves path and focus as they are. Events for rows or popups of a
// level that is no longer current are ignored.
MenuResponse Menu::handle_event(const MenuBuild& build, const UiEvent& event) {
    const MenuResponse none{};
    const MenuResponse changed{MenuResponse::changed};

    if (const auto* dismiss = event.get<UiEvent::DismissPopup>()) {
        for (std::size_t k = 0; k < build.levels.size(); ++k) {
            if (build.levels[k].popup != dismiss->popup) continue;
            if (!level_current(build, k)) return none;
            if (k == 0) return MenuResponse{MenuResponse::close};
            // Closes the dismissed level with everything under it: for level 2 the path is cut to
            // one index, leaving levels 0 and 1.
            close_below(k - 1);
            return changed;
        }
        return none;
    }

    if (const auto* click = event.get<UiEvent::Click>()) {
        for (std::size_t k = 0; k < build.levels.size(); ++k) {
            for (const auto& [row, index] : build.levels[k].items) {
                if (row != click->widget) continue;
                if (!level_current(build, k)) return none;
                const std::vector<MenuEntry>* entries = level_entries(k);
                // The entries may have been replaced since the build, so the index is checked
                // against the list as it is now.
                if (!entries || index >= entries->size()) return none;
                const MenuEntry& entry = (*entries)[index];
                if (enabled_submenu(entry)) {
                    // A click on the row of an open submenu closes it again; on another submenu
                    // row it swaps the open one.
                    if (k < path.size() && path[k] == index)
                        close_below(k);
                    else
                        open_submenu(k, index);
                    return changed;
                }
                const auto* item = std::get_if<MenuEntry::Item>(&entry.kind);
                if (item && item->enabled) return MenuResponse::chosen_item(item->id);
                return none;
            }
        }
        return none;
    }

    const auto* key = event.get<UiEvent::KeyAction>();
    if (!key) return none;
    // Any of the built panels may report the key, but it always acts on the deepest open level,
    // whichever panel that was.
    const bool on_panel = std::any_of(build.levels.begin(), build.levels.end(),
                                      [&](const MenuLevel& level) { return level.popup == key->widget; });
    if (!on_panel) return none;

    const std::size_t d = path.size();
    const std::vector<MenuEntry>* entries = level_entries(d);
    const MenuEntry* highlighted = nullptr;
    if (entries && focus[d] && *focus[d] < entries->size()) highlighted = &(*entries)[*focus[d]];
    // Opening by key also highlights the first enabled entry, so that the arrows can go on from
    // there. Click and hover open a submenu without a highlight.
    auto open_highlighted = [&]() -> bool {
        if (!highlighted || !enabled_submenu(*highlighted)) return false;
        open_submenu(d, *focus[d]);
        move_focus(d + 1, 1);
        return true;
    };

    switch (static_cast<KeyAction>(key->action)) {
        case KeyAction::Left:
            // The root level has no parent to go back to. From a deeper level the parent's
            // highlight is still stored and shows again where it was.
            if (d == 0) return none;
            close_below(d - 1);
            return changed;
        case KeyAction::Right:
            return open_highlighted() ? changed : none;
        case KeyAction::Up:
            move_focus(d, -1);
            return changed;
        case KeyAction::Down:
            move_focus(d, 1);
            return changed;
        case KeyAction::Enter:
        case KeyAction::Space: {
            // Submenus are tried first, so on their rows Enter and Space do the same as Right. A
            // disabled or missing highlight yields nothing.
            if (open_highlighted()) return changed;
            const auto* item = highlighted ? std::get_if<MenuEntry::Item>(&highlighted->kind) : nullptr;
            if (item && item->enabled) return MenuResponse::chosen_item(item->id);
            return none;
        }
        case KeyAction::Escape:
            // Goes back one level at a time, and only at the root asks the caller to close the
            // whole menu.
            if (d == 0) return MenuResponse{MenuResponse::close};
            close_below(d - 1);
            return changed;
        default:
            return none;
    }
}

// Moves the highlight to the row under the pointer and opens or closes submenus to fit. It acts
// only when the pointer has come to another widget, which last_hover records.
MenuResponse Menu::follow_hover(Ui& ui, const MenuBuild& build) {
    const PointerState& pointer = UiInternal::pointer(ui);
    // A disabled row is not interactive, so the row is looked for from the widget hit.
    auto row_of = [&](WidgetId widget) -> std::optional<std::pair<std::size_t, std::size_t>> {
        for (std::size_t k = 0; k < build.levels.size(); ++k)
            for (const auto& [row, index] : build.levels[k].items)
                if (row == widget) return std::pair{k, index};
        return std::nullopt;
    };
    WidgetId hovered = pointer.hovered;
    // Climbs from the widget hit to the nearest row around it, since the hit may be a label or
    // icon inside the row. If no row is found, the hovered widget stands.
    for (WidgetId at = pointer.hit; !at.is_none() && ui.contains(at);) {
        if (row_of(at)) {
            hovered = at;
            break;
        }
        const std::optional<WidgetId> parent = ui.parent(at);
        if (!parent) break;
        at = *parent;
    }

    if (hovered.is_none()) {
        // Forgetting the row makes coming back to it count as a new hover. Open submenus are left
        // open while the pointer is away.
        last_hover = WidgetId::none();
        return {};
    }
    // A resting pointer must do nothing, or each call would undo a highlight that the arrow keys
    // have moved since.
    if (hovered == last_hover) return {};
    last_hover = hovered;
    const std::optional<std::pair<std::size_t, std::size_t>> found = row_of(hovered);
    // The check also makes sure that k is an open level, which indexing focus below depends on.
    if (!found || !level_current(build, found->first)) return {};
    const auto [k, index] = *found;
    // Entering a row first closes all deeper levels, then the row's own submenu is opened afresh
    // if it has one. Going back to the parent row of an open submenu thus keeps that submenu but
    // closes those below it.
    close_below(k);
    // Disabled rows can take the highlight here too; Enter on one does nothing, because
    // handle_event checks for an enabled entry.
    focus[k] = index;
    const std::vector<MenuEntry>* entries = level_entries(k);
    if (entries && index < entries->size() && enabled_submenu((*entries)[index]))
        open_submenu(k, index);
    return MenuResponse{MenuResponse::changed};
}

}  // namespace vorla
