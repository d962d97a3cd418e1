#pragma once
// A headless Ui with the built-in fonts over a Trainer page on a temporary store, and the
// look-ups the trainer's view tests read the built tree with.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/messages/app_bindings.hpp"
#include "app/tests/trainer_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen::testing {

struct CasesViewFixture : TrainerFixture {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    vorla::WidgetId root;
    const vorla::Palette& palette = ui.theme().palette;
    TrainerPage page = open();

    void build_panel() {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            page.cases_panel(u, root, bindings);
        });
    }
    void build_case_view() {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            page.case_view(u, root, bindings);
        });
    }
    // The page on `kind`, with the shown case's data.
    void on_set(CaseKind kind) {
        if (page.set() != kind) probe(page).change_set(kind, std::nullopt);
    }

    const vorla::Style& style(vorla::WidgetId id) const { return ui.node(id).build.given_style; }

    // Hidden itself or below a hidden widget.
    bool hidden(vorla::WidgetId id) const {
        for (std::optional<vorla::WidgetId> at = id; at; at = ui.parent(*at))
            if (style(*at).hidden) return true;
        return false;
    }

    // The texts of the shown labels and buttons below `from` (the root by default), in
    // tree order.
    std::vector<std::string> texts(std::optional<vorla::WidgetId> from = std::nullopt) const {
        std::vector<std::string> out;
        for (vorla::WidgetId id : ui.subtree(from.value_or(root)))
            if (!ui.text(id).empty() && !hidden(id)) out.emplace_back(ui.text(id));
        return out;
    }
    bool shows(std::string_view text) const {
        const std::vector<std::string> all = texts();
        return std::ranges::find(all, text) != all.end();
    }

    // The first widget of the tree with the text, hidden or not; none without one.
    vorla::WidgetId find(std::string_view text) const {
        for (vorla::WidgetId id : ui.subtree(root))
            if (ui.text(id) == text) return id;
        return vorla::WidgetId::none();
    }
    // The first button with the tooltip.
    vorla::WidgetId with_tooltip(std::string_view tooltip) const {
        for (vorla::WidgetId id : ui.subtree(root))
            if (style(id).tooltip == tooltip) return id;
        return vorla::WidgetId::none();
    }

    std::vector<AppMessage> click(vorla::WidgetId id) const {
        const std::vector<vorla::UiEvent> events{vorla::UiEvent::Click{0, 1, id, {}}};
        return collect_messages(bindings, ui, events);
    }
    // The panel a click on `id` shows, when it sends exactly one ShowPanel.
    std::optional<TrainerPanel> shown_panel(vorla::WidgetId id) const {
        const std::vector<AppMessage> sent = click(id);
        if (sent.size() != 1) return std::nullopt;
        const auto* trainer = std::get_if<app_message::Trainer>(&sent[0]);
        if (!trainer) return std::nullopt;
        const auto* show = std::get_if<trainer_action::ShowPanel>(&trainer->action);
        if (!show) return std::nullopt;
        return show->panel;
    }

    // A stored attempt of the page's set, as the page records one.
    void drill(const Case& c, std::optional<std::uint32_t> recognition,
               std::optional<std::uint32_t> execution, bool skipped = false,
               std::vector<TimedMove> moves = {}) {
        probe(page).record_drill(DrillResult{std::move(moves), recognition, execution, c, skipped},
                            std::nullopt);
    }

};

}  // namespace tarvolen::testing
