#pragma once
// MenuBar: the app's menu bar model built as the platform's own menu bar. A model of the
// same structure updates the native items in place; any other needs a new bar.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "vorla-host/host_log.hpp"
#include "vorla-host/native_menus.hpp"
#include "vorla-ui/widgets/menu_entry.hpp"

namespace vorla {

class MenuBar {
  public:
    static MenuBar build(std::unique_ptr<NativeMenus> native, std::vector<MenuBarMenu> model);

    std::expected<void, std::string> attach(const PlatformWindow& window) { return native_->attach(window); }
    std::expected<void, std::string> detach(const PlatformWindow& window) { return native_->detach(window); }

    // In place, true, when the structure is unchanged (texts, enabled and checked states and
    // shortcuts may differ); else false and nothing changes. A rejected accelerator is logged
    // and the item keeps its old one.
    bool update(const std::vector<MenuBarMenu>& model, const HostLog& log = log_to_stderr);

    const std::vector<MenuBarMenu>& model() const { return model_; }

  private:
    enum class Kind : std::uint8_t { submenu, plain_item, check_item };
    struct Record {
        NativeMenuHandle handle;
        Kind kind;
    };

    explicit MenuBar(std::unique_ptr<NativeMenus> native) : native_(std::move(native)) {}
    void fill(NativeMenuHandle parent, const std::vector<MenuEntry>& entries);
    void refresh(const std::vector<MenuEntry>& entries, std::size_t& next, const HostLog& log);

    std::unique_ptr<NativeMenus> native_;
    std::vector<Record> records_;  // one per submenu and item, in build order
    std::vector<MenuBarMenu> model_;
};

}  // namespace vorla
