#pragma once
// HostWindow: a window's services as the app's hooks reach them, over the window system.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <utility>

#include "vorla-host/file_dialog.hpp"
#include "vorla-host/host_log.hpp"
#include "vorla-host/window_system.hpp"

namespace vorla {

class HostWindow {
  public:
    HostWindow(WindowSystem& system, WindowKey key, std::shared_ptr<FileChosenSender> dialogs, HostLog log)
        : system_(&system), key_(key), dialogs_(std::move(dialogs)), log_(std::move(log)) {}

    static constexpr std::string_view no_screenshot_protection = "vorla does not offer it on this platform yet";

    WindowKey key() const { return key_; }

    // Logical pixels: the physical inner size over the scale factor.
    std::pair<float, float> inner_size() const;
    // Nothing when the window is already the active one.
    void request_attention(bool critical);
    void set_decorations(bool decorations);
    void set_title(const std::string& title);
    // Always fails here with no_screenshot_protection.
    std::expected<void, std::string> keep_out_of_screenshots(bool keep);
    // Runs the dialog on a thread of its own; the answer comes back as an event of the loop
    // carrying `request`.
    void open_file_dialog(FileDialog dialog, std::uint64_t request);
    // A point of the window (physical pixels) as a point of the screen, logical pixels.
    std::pair<double, double> to_screen(float x, float y) const;
    PlatformWindow raw_handle() const;

  private:
    WindowSystem* system_;
    WindowKey key_;
    std::shared_ptr<FileChosenSender> dialogs_;
    HostLog log_;
};

}  // namespace vorla
