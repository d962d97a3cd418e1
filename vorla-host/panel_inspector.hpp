/*
 * Forwards the host's inspector calls to one Inspector that the object owns, bound at construction
 * to the Ui it inspects. Input goes through it first, update gives it the window's size, and
 * highlights adds its drawing to the window's commands.
 */
#pragma once
// PanelInspector: the framework's inspector (vorla-ui/inspector) behind the host's seam, made
// for a window whose configuration names an inspector chord.

#include <utility>
#include <vector>

#include "vorla-host/inspector.hpp"
#include "vorla-ui/inspector/inspector.hpp"

namespace vorla {

class PanelInspector final : public WindowInspector {
  public:
    PanelInspector(Ui& inspected, const KeyChord& toggle) : inspector_(inspected) {
        inspector_.options.toggle_chord = toggle;
    }

    // Passes on the Inspector's own answer, which tells the host whether the event was taken.
    bool filter_input(Ui& inspected, const InputEvent& input) override {
        return inspector_.handle_event(inspected, input);
    }
    void update(Ui& inspected, float width, float height) override {
        inspector_.update(inspected, width, height);
    }
    void highlights(Ui& inspected, std::vector<DrawCommand>& commands) override {
        // The list is a local, so its commands can be moved out. They go after the commands
        // already present, which keep their order.
        PaintList added = inspector_.highlights(inspected);
        commands.insert(commands.end(), std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
    }
    bool shown() const override { return inspector_.is_open(); }
    // The instant is ignored: the Inspector decides without the time.
    bool needs_frame(Instant) const override { return inspector_.needs_frame(); }

    const Inspector& inspector() const { return inspector_; }

  private:
    Inspector inspector_;
};

}  // namespace vorla
