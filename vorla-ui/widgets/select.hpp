#pragma once
// Select: a drop-down choice. A button shows the chosen option's text with a downward
// chevron and opens a Menu of all options, the chosen one checked. The owner keeps the value
// across passes; SelectView keeps the last build beside it for owners that want both kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/menu.hpp"

namespace vorla {

class Ui;
struct UiEvent;

struct SelectBuild {
    std::optional<MenuBuild> menu;  // none when the menu was closed at build time
    WidgetId button;
};

// An answer of the select: a newly chosen index, or a change of its look (the menu opened,
// closed or moved its highlight) that asks only for a rebuild.
struct SelectChange {
    enum Kind : std::uint8_t { selected, changed };

    Kind kind = changed;
    std::size_t index = 0;

    static SelectChange chosen(std::size_t index) { return {selected, index}; }
    bool operator==(const SelectChange&) const = default;
};

struct Select {
    std::vector<std::string> options;
    std::optional<Menu> menu;   // while the options menu is open
    std::optional<Style> style;  // the button's; none: the default Style
    std::size_t selected = 0;    // past the end shows an empty text

    SelectBuild build(Ui& ui, WidgetId parent) const;
    // One event of the pass that followed `build`; none before the first build.
    std::optional<SelectChange> handle_event(Ui& ui, const SelectBuild& build, const UiEvent& event);
    // After the pass's events: the open menu follows the pointer.
    std::optional<SelectChange> follow_hover(Ui& ui, const SelectBuild& build);

    // One enabled check item per option, its id the option's index, on for `selected`.
    static std::vector<MenuEntry> menu_entries(std::span<const std::string> options,
                                               std::size_t selected);
};

struct SelectView {
    Select select;
    std::optional<SelectBuild> last_build;

    void show(Ui& ui, WidgetId parent);
    // The answers to the pass's events, then the hover's; empty before the first show.
    std::vector<SelectChange> take_changes(Ui& ui, std::span<const UiEvent> events);
};

}  // namespace vorla
