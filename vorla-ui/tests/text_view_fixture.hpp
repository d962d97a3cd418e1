#pragma once
// A laid-out window on the built-in fonts with one text input at (10, 10), for the folds and
// text view tests: the input's text, its caret, its geometry, and pointer presses at a fixed
// clock the test moves on.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla::testing {

// A multi-line input that folds by indentation.
inline Style folding_style() {
    Style style;
    style.multiline = true;
    style.fold_markers = true;
    return style;
}

struct ViewWindow {
    Ui ui{Fonts::with_builtin_fonts()};
    Instant clock = Instant{} + std::chrono::hours(1);
    WidgetId root;
    WidgetId input;

    // The input, its text box `width` × `height` from (10, 10) inside the theme's paddings,
    // flat (no border); a text size and line height when given.
    explicit ViewWindow(std::string_view text, Style style = {}, float width = 300, float height = 100,
                        float text_size = 0, float line_height = 0) {
        root = ui.set_root(placed(0, 0, 800, 600));
        ui.set_frame_instant(clock);
        style.flat = true;
        const float pad_x = ui.theme().metrics.item_inset_x;
        const float pad_y = ui.theme().metrics.item_inset_y;
        if (text_size > 0) style.font_size = text_size;
        FieldText field = style.password ? FieldText(FieldText::plain_from(text)) : FieldText(text);
        // The height is held by its bounds, so that the engine measures the text.
        style = placed(10 - pad_x, 10 - pad_y, width + 2 * pad_x, height + 2 * pad_y, style);
        style.layout.size.height = StyleLength::automatic();
        style.layout.min_size.height = style.layout.max_size.height = StyleLength::px(height + 2 * pad_y);
        input = ui.add_widget(root, TextInputContent{std::move(field)}, style);
        if (line_height > 0) {
            WidgetNode& record = ui.node_mut(input);
            record.line_height_factor = line_height / record.text_size;
        }
        lay_out();
    }

    void lay_out() { (void)ui.layout(800.0f, 600.0f); }
    FieldText& field() { return std::get<TextInputContent>(ui.node(input).content).text; }
    std::string text() { return std::string(field().slice(0, field().len()).view()); }
    void edit() { ui.set_focus(input); }
    void caret(std::uint64_t head) {
        UiInternal::focus_state(ui).caret = head;
        UiInternal::focus_state(ui).anchor.reset();
    }
    std::pair<std::optional<std::uint64_t>, std::uint64_t> main() {
        return {UiInternal::focus_state(ui).anchor, UiInternal::focus_state(ui).caret};
    }
    Point origin() { return *UiInternal::layout_pass_state(ui).content_origins.find(input); }
    // The window point of the caret at `offset` (its middle).
    Point point_of(std::uint64_t offset) {
        const Rect r = *ui.multiline_caret_rect(input, offset);
        return {r.x, r.y + r.height / 2};
    }

    void at(std::chrono::milliseconds later) {
        clock += later;
        ui.set_frame_instant(clock);
    }
    bool send(InputEvent event) { return ui.handle_event(std::move(event)); }
    void press_at(Point p, Modifiers held = {}) {
        send(InputEvent::Modifiers{held});
        send(InputEvent::PointerMoved{p.x, p.y});
        send(InputEvent::PointerButton{true, 0});
    }
    void release() { send(InputEvent::PointerButton{false, 0}); }
    void click_at(Point p, Modifiers held = {}) {
        press_at(p, held);
        release();
    }
    template <class T>
    std::vector<T> events_of() {
        std::vector<T> found;
        for (const UiEvent& event : ui.poll_wakeup())
            if (const T* wanted = event.get<T>()) found.push_back(*wanted);
        return found;
    }
};

}  // namespace vorla::testing
