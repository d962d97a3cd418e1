#pragma once
// AppHooks: what the app's state does for the window host, and FrameContext, what every
// hook but the view gets: the window's services, the app context, the window's Ui, the GPU,
// the window's geometry and id, whether the native menu bar shows in this window, and the
// two out flags.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-app/context.hpp"
#include "vorla-app/files.hpp"
#include "vorla-host/file_dialog.hpp"
#include "vorla-host/window_system.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace vorla {

class HostGraphics;
class HostWindow;
class Ui;

// A window's last recorded geometry, logical pixels.
struct RecordedGeometry {
    std::optional<WindowPosition> position;
    WindowSize size;
    bool maximized = false;
    bool fullscreen = false;
};

// The converted inputs of one window event, with the event itself and the instant it
// happened, which timing takes in place of the time the hook runs.
struct InputBatch {
    std::vector<InputEvent> inputs;
    SystemEvent event;
    Instant at{};
};

struct FrameContext {
    HostWindow& window;
    double resize_border = 0.0;
    Context& context;
    Ui& ui;
    HostGraphics& gpu;
    const RecordedGeometry& geometry;
    AppWindowId id = 0;
    bool native_menu = false;
    // Out: the hook asks for a rebuild of this window's Ui.
    bool wants_rebuild = false;
    // Out: the hook asks for a new frame.
    bool wants_redraw = false;

    // Opens a native file dialog for this window and answers its request number, which
    // the answer to on_file_chosen carries.
    std::uint64_t open_file_dialog(FileDialog dialog);
};

class AppHooks {
  public:
    virtual ~AppHooks() = default;

    // Once per run, with the first window that opens, before its first rebuild.
    virtual void init(FrameContext& ctx) = 0;
    // Builds one window's widget tree; only ever called from inside Ui::rebuild.
    virtual void view(Ui& ui, AppWindowId id) = 0;
    // At the start of every frame of a window, with the Ui's pending events.
    virtual void update(FrameContext& ctx, std::vector<UiEvent> events) = 0;
    // After a window event whose inputs no widget kept.
    virtual void on_input(FrameContext& ctx, const InputBatch& batch) = 0;
    // When a native file dialog answers; an empty list when nothing was chosen.
    virtual void on_file_chosen(FrameContext& ctx, std::uint64_t request, std::vector<ChosenFile> files) = 0;
};

}  // namespace vorla
