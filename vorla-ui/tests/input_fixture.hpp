#pragma once
// A laid-out window for input tests: an 800 × 600 root whose widgets sit where the test puts
// them (absolutely placed, logical pixels), a fixed clock the test moves on, and the input
// events as one-line calls.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla::testing {

// A box at (x, y) of w × h in its parent, logical pixels.
inline Style placed(float x, float y, float w, float h, Style style = {}) {
    style.layout.position = StyleLayout::Position::absolute;
    style.layout.inset = StyleEdges{StyleLength::px(x), StyleLength::automatic(),
                                    StyleLength::px(y), StyleLength::automatic()};
    style.layout.size = StyleSize{StyleLength::px(w), StyleLength::px(h)};
    return style;
}

struct InputWindow {
    Ui ui;
    Instant clock = Instant{} + std::chrono::hours(1);
    WidgetId root;

    // Without fonts unless given some (text then has no layout).
    explicit InputWindow(float scale = 1.0f, Fonts fonts = Fonts()) : ui(std::move(fonts)) {
        ui.set_scale_factor(scale);
        root = ui.set_root(placed(0, 0, 800, 600));
        ui.set_frame_instant(clock);
    }

    WidgetId add(WidgetId parent, WidgetKind kind, Style style) {
        return ui.add_widget(parent, std::move(kind), std::move(style));
    }
    WidgetId panel(WidgetId parent, Style style) { return add(parent, PanelContent{}, style); }
    WidgetId button(WidgetId parent, Style style) {
        return add(parent, ButtonContent{"button"}, style);
    }
    WidgetId clickable(WidgetId parent, Style style) {
        style.clickable = true;
        return panel(parent, style);
    }

    // Lays the window out at its size in physical pixels.
    void lay_out() { (void)ui.layout(800.0f * ui.scale_factor(), 600.0f * ui.scale_factor()); }

    void at(std::chrono::milliseconds later) {
        clock += later;
        ui.set_frame_instant(clock);
    }

    bool send(InputEvent event) { return ui.handle_event(std::move(event)); }
    bool move(float x, float y) { return send(InputEvent::PointerMoved{x, y}); }
    bool press(std::uint8_t button = 0) { return send(InputEvent::PointerButton{true, button}); }
    bool release(std::uint8_t button = 0) { return send(InputEvent::PointerButton{false, button}); }
    // A press and release of `button` at (x, y).
    void click(float x, float y, std::uint8_t button = 0) {
        move(x, y);
        press(button);
        release(button);
    }
    bool key(Key key, Modifiers held = {}, bool repeat = false) {
        send(InputEvent::Modifiers{held});
        return send(InputEvent::Key{key, true, repeat});
    }
    bool text(std::string text) { return send(InputEvent::Text{std::move(text)}); }

    std::vector<UiEvent> events() { return ui.poll_wakeup(); }
    template <class T>
    std::vector<T> events_of() {
        std::vector<T> found;
        for (const UiEvent& event : events())
            if (const T* wanted = event.get<T>()) found.push_back(*wanted);
        return found;
    }
};

}  // namespace vorla::testing
