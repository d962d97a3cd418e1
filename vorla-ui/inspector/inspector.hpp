#pragma once
// Inspector: the widget inspector of one window. It owns a second Ui, the panel, laid out over
// the whole window and drawn after it; the panel shows the inspected widget tree, how much
// work the last frame took and the selected widget's details, and boxes mark the selected
// widget and, while picking, the one under the pointer.
//
// The window host gives every window event to handle_event first and passes it on only when
// that answers true. While closed the inspector only watches for its toggle chord: update
// and highlights are not called, and handle_event allocates nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorla-ui/inspector/detail_rows.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/inspect/ui_counters.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/tree_view.hpp"

namespace vorla {

// What the panel build gives back: the panel column and its two buttons.
struct InspectorPanelIds {
    WidgetId panel;
    WidgetId pick_button;
    WidgetId close_button;
};

class Inspector {
  public:
    // What the window host sets, once, right after creation.
    struct Options {
        std::optional<Chord> toggle_chord;  // opens and closes the panel; none: never shown
    };

    Options options;

    // A closed inspector whose panel Ui shares the inspected Ui's fonts, theme and scale.
    explicit Inspector(const Ui& inspected);

    // Brings the panel up to date with the inspected Ui and lays it out at the window's
    // physical size. A panel that fails to lay out stops the program.
    void update(const Ui& inspected, float width, float height);
    // The boxes of the selected and hovered widgets, then the panel's own paint list; empty
    // while closed.
    PaintList highlights(const Ui& inspected);
    // True: the event goes on to the inspected Ui.
    bool handle_event(Ui& inspected, const InputEvent& event);
    bool is_open() const { return open_; }
    // While open, whether the panel's Ui asks for a frame.
    bool needs_frame() const { return open_ && ui_.wants_frame(); }

    // The texts of the two status lines.
    std::string widget_count_text(const Ui& inspected) const;
    std::string statistics_text() const;

  private:
    friend struct InspectorProbe;

    // The panel's view; stores the tree's build in tree_widgets_.
    InspectorPanelIds build_panel(const std::string& widget_count, const std::string& statistics,
                                  const std::vector<DetailRow>& details);
    bool in_panel(float x, float y) const;
    void leave_panel();
    void close();
    // Wheel input to the panel while the pointer is over it.
    bool forward_over_panel(const InputEvent& event);
    void act_on_panel_events(const Ui& inspected);

    Ui ui_;
    TreeView tree_;
    std::optional<TreeWidgets> tree_widgets_;  // the last panel build's tree
    WidgetId selected_;                        // of the inspected Ui; generation 0: none
    WidgetId hovered_;                         // likewise
    WidgetId shown_root_;                      // likewise
    WidgetId panel_root_;                      // of ui_, from the last build
    WidgetId pick_button_;
    WidgetId close_button_;
    UiCounters counters_seen_;
    UiCounters last_frame_;
    std::optional<std::pair<float, float>> pointer_;
    bool open_ = false;
    bool picking_ = false;
    bool pointer_in_panel_ = false;
    bool reveal_selected_ = false;
};

// Fill alpha of a highlight box, and its border width at a Ui scale.
inline constexpr float highlight_fill_alpha = 0.12f;
float highlight_border_width(float scale);

}  // namespace vorla
