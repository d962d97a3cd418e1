#pragma once
// HookContext: what a hook of the app gets for one call: the window's Ui, the host's
// services behind one seam (the file dialog, image uploads, ending the app) and the two
// flags the hook sets and the host reads afterwards. The seam keeps the hooks testable
// without a window; the program serves it over the host's FrameContext.

#include <cstdint>
#include <expected>

#include "vorla-host/file_dialog.hpp"
#include "vorla-render/image_error.hpp"
#include "vorla-ui/picker/color_picker.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

class HookServices {
  public:
    virtual ~HookServices() = default;
    // Opens a native file dialog; the answer to on_file_chosen carries the number.
    virtual std::uint64_t open_file_dialog(vorla::FileDialog dialog) = 0;
    // New pixels for a registered image; false for a stale image.
    virtual std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate& update) = 0;
    // Asks the host to end the app once this hook returns.
    virtual void quit() = 0;
};

struct HookContext {
    vorla::Ui& ui;
    HookServices& services;
    bool rebuild = false;  // the widget tree must be rebuilt and repainted
    bool animate = false;  // another frame must follow soon
};

}  // namespace tarvolen
