/*
 * Puts one input on top of InputWindow and reads its state back from where it is held: the text
 * from the node's content, the main caret from the focus state. The constructor focuses the input,
 * so a test can set carets or edit right after building the window. Two helpers make caret values
 * of order 0.
 */
#pragma once
// A window with one focused text input, for the caret and selection tests.

#include <string_view>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla::testing {

struct CaretWindow : InputWindow {
    WidgetId input;

    explicit CaretWindow(std::string_view text, Style style = {}) {
        // A password field is built from FieldText::plain_from, any other straight from the text.
        FieldText field = style.password ? FieldText(FieldText::plain_from(text)) : FieldText(text);
        input = add(root, TextInputContent{std::move(field)}, placed(10, 10, 200, 40, style));
        ui.set_focus(input);
    }

    FieldText& field() { return std::get<TextInputContent>(ui.node(input).content).text; }
    std::string text() { return std::string(field().slice(0, field().len()).view()); }
    // The main caret as (anchor or none, head).
    std::pair<std::optional<std::uint64_t>, std::uint64_t> main() {
        return {UiInternal::focus_state(ui).anchor, UiInternal::focus_state(ui).caret};
    }
};

inline Caret caret_at(std::uint64_t head) { return Caret{std::nullopt, std::nullopt, head, 0}; }
inline Caret selection(std::uint64_t anchor, std::uint64_t head) { return Caret{anchor, std::nullopt, head, 0}; }

}  // namespace vorla::testing
