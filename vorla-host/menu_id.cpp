/*
 * Writes and reads the text ids of native menu items. The prefix selects the kind, and the rest
 * must be a complete number, so what action_menu_id writes parses back to the same id.
 */
#include "vorla-host/menu_id.hpp"

#include <charconv>

namespace vorla {

namespace {

constexpr std::string_view action_prefix = "vorla:";
constexpr std::string_view tray_prefix = "vorla-tray:";

std::optional<std::uint32_t> parse_number(std::string_view text) {
    // from_chars takes no plus sign, so one is removed here; the digit test then refuses "++5" and
    // "-5".
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses overflow, such as 4294967296, and trailing text, such as "12x".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<MenuId> numbered(MenuId::Kind kind, std::string_view digits) {
    const std::optional<std::uint32_t> id = parse_number(digits);
    if (!id) return std::nullopt;
    return MenuId{kind, *id};
}

}  // namespace

std::string action_menu_id(std::uint32_t id) { return std::string(action_prefix) + std::to_string(id); }

std::optional<MenuId> parse_menu_id(std::string_view text) {
    // Tested first because it shares the action prefix, after which "quit" would fail as a number.
    if (text == "vorla:quit") return MenuId{MenuId::Kind::quit, 0};
    if (text.size() > tray_prefix.size() && text.starts_with(tray_prefix))
        return numbered(MenuId::Kind::tray, text.substr(tray_prefix.size()));
    if (text.starts_with(action_prefix)) return numbered(MenuId::Kind::action, text.substr(action_prefix.size()));
    return std::nullopt;
}

}  // namespace vorla
