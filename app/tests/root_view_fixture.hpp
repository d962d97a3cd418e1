#pragma once
// The app state over a Timer and Trainer page in a temporary database, built into a headless
// Ui with the app's theme; helpers find widgets by text and walk the frame by its fixed shape
// (window: the scrolling frame, root; root: rail, main column, [greeting], confetti; main
// column: header bar, link failure line, content row;
// content row: page column, [side panel]; page column: the three regions).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/tests/timing_fixture.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen::testing {

struct RootViewFixture : TimingFixture {
    vorla::Ui ui;
    AppState state = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16});
    vorla::WidgetId window;
    vorla::WidgetId root;

    // No fonts by default: texts are measured as nothing, which the tree checks never read.
    explicit RootViewFixture(vorla::Fonts fonts = vorla::Fonts()) : ui(std::move(fonts)) { ui.set_theme(app_theme()); }

    void with_timing() {
        state.timing.emplace(open());
        StatisticsViewProbe{state.statistics}.refresh(*state.timing);
    }
    void with_trainer() {
        auto page = TrainerPage::open(db.path(), TrainerSources{[this] { return wall; }, nullptr, 7});
        if (!page) ADD_FAILURE() << page.error().format();
        state.trainer.emplace(std::move(page.value()));
    }
    void build() {
        ui.rebuild([&](vorla::Ui& u) { window = state.view(u); });
        root = ui.children(window).at(0);
    }

    const vorla::Style& style(vorla::WidgetId id) const { return ui.node(id).build.given_style; }
    vorla::WidgetId child(vorla::WidgetId id, std::size_t at) const { return ui.children(id).at(at); }
    vorla::WidgetId rail() const { return child(root, 0); }
    vorla::WidgetId header_bar() const { return child(child(root, 1), 0); }
    vorla::WidgetId link_failure() const { return child(child(root, 1), 1); }
    vorla::WidgetId content_row() const { return child(child(root, 1), 2); }
    vorla::WidgetId region(std::size_t at) const { return child(child(content_row(), 0), at); }
    std::optional<vorla::WidgetId> side_panel() const {
        const auto& parts = ui.children(content_row());
        if (parts.size() < 2) return std::nullopt;
        return parts[1];
    }

    // Hidden itself or below a hidden widget.
    bool hidden(vorla::WidgetId id) const {
        for (std::optional<vorla::WidgetId> at = id; at; at = ui.parent(*at))
            if (style(*at).hidden) return true;
        return false;
    }
    // The first widget under `from` showing `text`, depth first; none when there is none.
    std::optional<vorla::WidgetId> find(std::string_view text, std::optional<vorla::WidgetId> from = {}) const {
        for (vorla::WidgetId id : ui.subtree(from.value_or(root)))
            if (ui.text(id) == text) return id;
        return std::nullopt;
    }
    vorla::WidgetId must_find(std::string_view text, std::optional<vorla::WidgetId> from = {}) const {
        const std::optional<vorla::WidgetId> id = find(text, from);
        if (!id) ADD_FAILURE() << "no widget shows \"" << text << "\"";
        return id.value_or(root);
    }
    // The texts under `from` that are not hidden, depth first.
    std::vector<std::string> shown_texts(vorla::WidgetId from) const {
        std::vector<std::string> out;
        for (vorla::WidgetId id : ui.subtree(from))
            if (!ui.text(id).empty() && !hidden(id)) out.emplace_back(ui.text(id));
        return out;
    }
    const vorla::IconSource& icon(vorla::WidgetId id) const {
        return std::get<vorla::IconContent>(ui.node(id).content).source;
    }
    // What one event on the widget sends.
    std::vector<AppMessage> messages(vorla::UiEvent event) const {
        const std::vector<vorla::UiEvent> events{std::move(event)};
        return state.bindings.collect(ui, events);
    }
    std::vector<AppMessage> clicked(vorla::WidgetId id) const {
        return messages(vorla::UiEvent::Click{0, 1, id, {}});
    }
};

}  // namespace tarvolen::testing
