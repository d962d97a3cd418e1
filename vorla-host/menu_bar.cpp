/*
 * Builds a native menu bar from the app's model and later refreshes it without rebuilding.
 * Building walks the menus depth first and records a handle for each submenu and item; refreshing
 * walks the new model in the same order and takes the handles by position. This works only while
 * both walks visit the same entries, so update compares the structures before it touches a native
 * object. For a menu holding an item, a separator and a submenu with one item, the records are
 * menu, item, submenu, inner item.
 */
#include "vorla-host/menu_bar.hpp"

#include <fmt/format.h>

#include "vorla-host/menu_id.hpp"
#include "vorla-host/menu_labels.hpp"

namespace vorla {

namespace {

bool same_structure(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b);

// Ids must match because a native item gets its id when it is added and set_item can't change it.
// Texts, shortcuts and enabled states aren't compared, since those can be refreshed in place.
bool same_entry(const MenuEntry& a, const MenuEntry& b) {
    if (a.kind.index() != b.kind.index()) return false;
    if (const auto* item = std::get_if<MenuEntry::Item>(&a.kind)) {
        const auto& other = std::get<MenuEntry::Item>(b.kind);
        return item->id == other.id && item->is_check_item() == other.is_check_item();
    }
    if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&a.kind))
        return same_structure(submenu->entries, std::get<MenuEntry::Submenu>(b.kind).entries);
    // Only the kind matters for what is left: two separators are equal.
    return true;
}

bool same_structure(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_entry(a[i], b[i])) return false;
    return true;
}

// None marks a plain item for the native side, which differs from false, an unchecked check item.
std::optional<bool> check_state(const MenuEntry::Item& item) {
    if (!item.is_check_item()) return std::nullopt;
    return item.checked == MenuEntry::checked_mark;
}

}  // namespace

MenuBar MenuBar::build(std::unique_ptr<NativeMenus> native, std::vector<MenuBarMenu> model) {
    MenuBar bar(std::move(native));
    for (const MenuBarMenu& menu : model) {
        const NativeMenuHandle handle = bar.native_->add_submenu(std::nullopt, menu.title, true);
        bar.records_.push_back({handle, Kind::submenu});
        bar.fill(handle, menu.entries);
    }
    // Moved only now, because the loop above still reads the entries.
    bar.model_ = std::move(model);
    return bar;
}

void MenuBar::fill(NativeMenuHandle parent, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.kind)) {
            const NativeMenuHandle handle = native_->add_submenu(parent, submenu->text, submenu->enabled);
            // The submenu is recorded before its entries; refresh relies on this order.
            records_.push_back({handle, Kind::submenu});
            fill(handle, submenu->entries);
        } else if (const auto* item = std::get_if<MenuEntry::Item>(&entry.kind)) {
            NativeMenuItem native{action_menu_id(item->id), entry_label(item->text, item->shortcut), item->enabled,
                                  check_state(*item), shortcut_accelerator(item->shortcut)};
            // An accelerator the library can't parse is dropped, and the item is still added,
            // without a shortcut.
            if (native.accelerator && !native_->accepts_accelerator(*native.accelerator)) native.accelerator.reset();
            records_.push_back({native_->add_item(parent, native), item->is_check_item() ? Kind::check_item
                                                                                         : Kind::plain_item});
        } else {
            // Separators get no record, as nothing about them can change, and refresh must skip
            // them without advancing its position.
            native_->add_separator(parent);
        }
    }
}

bool MenuBar::update(const std::vector<MenuBarMenu>& model, const HostLog& log) {
    // All comparisons finish before the first native call, so a false answer leaves the bar as it
    // was.
    if (model.size() != model_.size()) return false;
    for (std::size_t i = 0; i < model.size(); ++i)
        if (!same_structure(model[i].entries, model_[i].entries)) return false;

    // One position runs through all menus and is passed by reference, so each nested refresh
    // continues where the last one stopped.
    std::size_t next = 0;
    for (const MenuBarMenu& menu : model) {
        native_->set_submenu(records_[next++].handle, menu.title, true);
        refresh(menu.entries, next, log);
    }
    model_ = model;
    return true;
}

void MenuBar::refresh(const std::vector<MenuEntry>& entries, std::size_t& next, const HostLog& log) {
    for (const MenuEntry& entry : entries) {
        if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.kind)) {
            native_->set_submenu(records_[next++].handle, submenu->text, submenu->enabled);
            refresh(submenu->entries, next, log);
        } else if (const auto* item = std::get_if<MenuEntry::Item>(&entry.kind)) {
            const NativeMenuHandle handle = records_[next++].handle;
            native_->set_item(handle, entry_label(item->text, item->shortcut), item->enabled, check_state(*item));
            // A failure is only logged, and the walk goes on with the remaining entries.
            if (auto set = native_->set_accelerator(handle, shortcut_accelerator(item->shortcut)); !set)
                log(fmt::format("vorla-host: the shortcut of {} could not be set: {}", item->text, set.error()));
        }
    }
}

}  // namespace vorla
