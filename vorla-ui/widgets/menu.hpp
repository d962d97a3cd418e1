#pragma once
// Menu: an open popup menu, a cascade of popup panels with one panel per open level. The
// owner keeps the value while the menu is open, builds it on every pass, keeps the returned
// MenuBuild and hands it each UiEvent of the next pass; closing the menu means dropping the
// value. The calling order in a pass: handle_event for each event (acting on Chosen and Close
// at once), then follow_hover, then build on the rebuild.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/menu_entry.hpp"

namespace vorla {

class Ui;
struct UiEvent;

// One shown level: its item and submenu rows (row widget, index of the entry in the level)
// in order, and its popup panel.
struct MenuLevel {
    std::vector<std::pair<WidgetId, std::size_t>> items;
    WidgetId popup;
};

struct MenuBuild {
    std::vector<MenuLevel> levels;  // top level first
    std::vector<std::size_t> path;  // the menu's path when the build was made
};

struct MenuResponse {
    enum Kind : std::uint8_t { none, chosen, close, changed };

    Kind kind = none;
    std::uint32_t id = 0;  // the chosen item's id

    static MenuResponse chosen_item(std::uint32_t id) { return {chosen, id}; }
    bool operator==(const MenuResponse&) const = default;
};

struct Menu {
    std::vector<MenuEntry> items;
    // The open submenus: index of the open submenu in the top level, then in that submenu...
    std::vector<std::size_t> path;
    // The highlighted entry of each level; always one more than `path` has indices.
    std::vector<std::optional<std::size_t>> focus;
    Point position;  // where the top level opens, window (physical) pixels
    WidgetId last_hover;

    // Open at (x, y) with only the top level shown and nothing highlighted.
    Menu(std::vector<MenuEntry> entries, float x, float y);

    // New entries, keeping the open submenus that still are enabled submenus and the
    // highlights that still name enabled entries.
    void set_items(std::vector<MenuEntry> entries);
    // Highlights the first enabled entry of the top level.
    void focus_first();
    // Moves a level's highlight by +1 or -1 to the next enabled entry, wrapping around.
    void move_focus(std::size_t level, int step);
    // Makes the submenu at `index` of `level` the open one, with nothing highlighted in it.
    void open_submenu(std::size_t level, std::size_t index);

    // Builds the open levels as popups under the theme of `owner`, which must be live.
    MenuBuild build(Ui& ui, WidgetId owner) const;
    MenuResponse handle_event(const MenuBuild& build, const UiEvent& event);
    // Moves the highlight to the row under the pointer; changed or none.
    MenuResponse follow_hover(Ui& ui, const MenuBuild& build);

    static std::vector<MenuEntry> clone_items(const std::vector<MenuEntry>& entries) {
        return entries;
    }

    // The entries of a level, following `path`; null when a step names no submenu.
    const std::vector<MenuEntry>* level_entries(std::size_t level) const;

  private:
    // Whether events for a level of `build` still apply to the menu as it is now.
    bool level_current(const MenuBuild& build, std::size_t level) const;
    // Keeps `level` + 1 levels open.
    void close_below(std::size_t level);
};

}  // namespace vorla
