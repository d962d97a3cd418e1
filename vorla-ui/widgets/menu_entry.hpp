#pragma once
// MenuEntry: one entry of a menu, whether a popup menu of the Ui or the platform's menu bar
// shows it: an action, a submenu of further entries, or a separator.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/shortcuts.hpp"

namespace vorla {

struct MenuEntry {
    // Values of Item::checked.
    static constexpr std::uint8_t unchecked = 0;
    static constexpr std::uint8_t checked_mark = 1;
    static constexpr std::uint8_t no_mark = 2;  // not a check item

    struct Item {
        std::string text;
        std::optional<Shortcut> shortcut;  // shown only; the menu does not handle it
        std::uint32_t id = 0;              // what the owner gets back when it is chosen
        bool enabled = true;
        std::uint8_t checked = no_mark;
        std::optional<IconSource> icon = std::nullopt;  // a popup menu shows it before the text

        bool is_check_item() const { return checked != no_mark; }
        bool operator==(const Item&) const = default;
    };
    struct Submenu {
        std::string text;
        std::vector<MenuEntry> entries;
        bool enabled = true;

        bool operator==(const Submenu&) const = default;
    };
    struct Separator {
        bool operator==(const Separator&) const = default;
    };

    std::variant<Item, Submenu, Separator> kind;

    // An action entry with no shortcut or icon.
    static MenuEntry item(std::string text, std::uint32_t id, bool enabled = true,
                          std::uint8_t checked = no_mark) {
        Item entry;
        entry.text = std::move(text);
        entry.id = id;
        entry.enabled = enabled;
        entry.checked = checked;
        return MenuEntry{std::move(entry)};
    }

    bool operator==(const MenuEntry&) const = default;
};

// One menu of a menu bar: its title and entries.
struct MenuBarMenu {
    std::string title;
    std::vector<MenuEntry> entries;

    bool operator==(const MenuBarMenu&) const = default;
};

}  // namespace vorla
