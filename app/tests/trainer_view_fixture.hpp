#pragma once
// The Trainer page's views in a headless Ui with the built-in fonts: one rebuild builds a
// view under the root, and the helpers read the widgets back.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/messages/app_bindings.hpp"
#include "app/tests/trainer_fixture.hpp"
#include "cube-core/move.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen::testing {

// The built-in fonts, loaded once for every test.
inline const vorla::Fonts& builtin_fonts() {
    static const vorla::Fonts fonts = vorla::Fonts::with_builtin_fonts();
    return fonts;
}

struct TrainerViewFixture : TrainerFixture {
    vorla::Ui ui{builtin_fonts()};
    AppBindings bindings;
    vorla::WidgetId root;
    const vorla::Palette& palette = ui.theme().palette;

    // One rebuild running `view(ui, root)`.
    template <class View>
    void build(View&& view) {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            view(u, root);
        });
    }
    void build_drill(TrainerPage& page, bool waiting = false) {
        build([&](vorla::Ui& u, vorla::WidgetId at) { page.drill_view(u, at, bindings, waiting); });
    }
    void build_quiz(TrainerPage& page) {
        build([&](vorla::Ui& u, vorla::WidgetId at) { page.recognition_view(u, at, bindings); });
    }
    void build_selection(const TrainerPage& page) {
        build([&](vorla::Ui& u, vorla::WidgetId at) { page.case_selection_view(u, at, bindings); });
    }

    const vorla::Style& style(vorla::WidgetId id) const { return ui.node(id).build.given_style; }
    const std::vector<vorla::WidgetId>& children(vorla::WidgetId id) const {
        return ui.children(id);
    }
    std::string text(vorla::WidgetId id) const { return std::string(ui.text(id)); }
    bool is_panel(vorla::WidgetId id) const {
        return std::holds_alternative<vorla::PanelContent>(ui.node(id).content);
    }
    // The cell size of a case picture: the width of a sticker of its 3 × 3 block.
    float picture_cell(vorla::WidgetId picture) const {
        const vorla::WidgetId block = children(children(picture)[1])[1];
        return style(children(children(block)[0])[0]).layout.size.width.value;
    }

    // The one message a click on `widget` sends, as a trainer action.
    std::optional<TrainerAction> click(vorla::WidgetId widget) const {
        const std::vector<vorla::UiEvent> events{vorla::UiEvent::Click{0, 1, widget, {}}};
        const std::vector<AppMessage> sent = collect_messages(bindings, ui, events);
        if (sent.size() != 1) return std::nullopt;
        const auto* trainer = std::get_if<app_message::Trainer>(&sent[0]);
        if (!trainer) return std::nullopt;
        return trainer->action;
    }
};

inline Moves moves_of(std::string_view text) {
    return parse_moves(text).value();
}

}  // namespace tarvolen::testing
