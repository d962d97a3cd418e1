#pragma once
// NativeMenus: the platform's menu library as the menu bar drives it. Objects are named by
// the handles the library answers. NoNativeMenus is this platform's: it keeps nothing and
// shows no bar, so the app builds its own in-window menu bar.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-host/platform_window.hpp"

namespace vorla {

using NativeMenuHandle = std::size_t;

struct NativeMenuItem {
    std::string id;  // "vorla:<id>"
    std::string label;
    bool enabled = true;
    std::optional<bool> checked;  // none: a plain item
    std::optional<std::string> accelerator;
};

class NativeMenus {
  public:
    virtual ~NativeMenus() = default;

    // A submenu of `parent`, or of the bar itself when there is none.
    virtual NativeMenuHandle add_submenu(std::optional<NativeMenuHandle> parent, std::string_view title,
                                         bool enabled) = 0;
    virtual NativeMenuHandle add_item(NativeMenuHandle parent, const NativeMenuItem& item) = 0;
    virtual void add_separator(NativeMenuHandle parent) = 0;
    // Whether the library can parse the accelerator text.
    virtual bool accepts_accelerator(std::string_view accelerator) const = 0;

    virtual void set_submenu(NativeMenuHandle submenu, std::string_view title, bool enabled) = 0;
    virtual void set_item(NativeMenuHandle item, std::string_view label, bool enabled,
                          std::optional<bool> checked) = 0;
    virtual std::expected<void, std::string> set_accelerator(NativeMenuHandle item,
                                                             const std::optional<std::string>& accelerator) = 0;

    virtual std::expected<void, std::string> attach(const PlatformWindow& window) = 0;
    virtual std::expected<void, std::string> detach(const PlatformWindow& window) = 0;
};

class NoNativeMenus : public NativeMenus {
  public:
    static constexpr std::string_view no_bar = "this platform shows no native menu bar";

    NativeMenuHandle add_submenu(std::optional<NativeMenuHandle>, std::string_view, bool) override { return next_++; }
    NativeMenuHandle add_item(NativeMenuHandle, const NativeMenuItem&) override { return next_++; }
    void add_separator(NativeMenuHandle) override {}
    bool accepts_accelerator(std::string_view) const override { return true; }
    void set_submenu(NativeMenuHandle, std::string_view, bool) override {}
    void set_item(NativeMenuHandle, std::string_view, bool, std::optional<bool>) override {}
    std::expected<void, std::string> set_accelerator(NativeMenuHandle, const std::optional<std::string>&) override {
        return {};
    }
    std::expected<void, std::string> attach(const PlatformWindow&) override {
        return std::unexpected(std::string(no_bar));
    }
    std::expected<void, std::string> detach(const PlatformWindow&) override {
        return std::unexpected(std::string(no_bar));
    }

  private:
    NativeMenuHandle next_ = 0;
};

}  // namespace vorla
