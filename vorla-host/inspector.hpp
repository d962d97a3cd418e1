#pragma once
// WindowInspector: the widget inspector of one window as the host drives it: it may keep an input
// (its toggle chord, and pointer input while shown), is updated and adds its highlights to a
// frame while shown, and says when its own panel needs a frame. The panel itself is built
// elsewhere (PanelInspector); DormantInspector is one that is never shown.

#include <memory>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/key_chord.hpp"

namespace vorla {

struct InputEvent;
class Ui;

class WindowInspector {
  public:
    virtual ~WindowInspector() = default;
    // False when the inspector keeps the input; true when it goes on to the Ui.
    virtual bool filter_input(Ui& inspected, const InputEvent& input) = 0;
    // Rebuilds and lays out the panel at the window's physical size.
    virtual void update(Ui& inspected, float width, float height) = 0;
    // The boxes of the selected and hovered widgets, added to the frame's paint list.
    virtual void highlights(Ui& inspected, std::vector<DrawCommand>& commands) = 0;
    virtual bool shown() const = 0;
    // False while hidden; else whether the panel's own Ui needs a frame.
    virtual bool needs_frame(Instant now) const = 0;
};

class DormantInspector final : public WindowInspector {
  public:
    bool filter_input(Ui&, const InputEvent&) override { return true; }
    void update(Ui&, float, float) override {}
    void highlights(Ui&, std::vector<DrawCommand>&) override {}
    bool shown() const override { return false; }
    bool needs_frame(Instant) const override { return false; }
};

}  // namespace vorla
