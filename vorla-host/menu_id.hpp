#pragma once
// The ids native menu items carry: "vorla:<id>" for an action, "vorla:quit", and
// "vorla-tray:<id>" for an item of a tray icon's menu.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorla {

struct MenuId {
    enum class Kind : std::uint8_t { action, quit, tray };

    Kind kind = Kind::action;
    std::uint32_t id = 0;  // of an action or tray item

    bool operator==(const MenuId&) const = default;
};

std::string action_menu_id(std::uint32_t id);
// None for any other text; numbers are unsigned 32-bit decimals, a leading "+" allowed.
std::optional<MenuId> parse_menu_id(std::string_view text);

}  // namespace vorla
