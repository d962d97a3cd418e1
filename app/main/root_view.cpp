#include "app/main/root_view.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/cube_view/confetti.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/kit/view_kit.hpp"
#include "app/main/app_state.hpp"
#include "app/main/database_panel.hpp"
#include "app/main/frame_icons.hpp"
#include "app/main/frame_style.hpp"
#include "app/main/frame_texts.hpp"
#include "app/main/header_bar.hpp"
#include "app/main/nav_rail.hpp"
#include "app/play/play_page.hpp"
#include "app/settings_view/settings_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using namespace frame_style;
using vorla::WidgetId;

Style over_everything() {
    Style style;
    style.layout.position = StyleLayout::Position::absolute;
    style.layout.inset = vorla::StyleEdges::all(StyleLength::px(0));
    return style;
}

// The room the Trainer's drill run keeps for its cube, which shows the case to set up: a
// long setup pushes it down, and the page column scrolls to it.
constexpr float trainer_cube_room = 140.0f;

// Whether the page shows the Trainer's drill run above its cube.
bool trainer_drill_run(const AppState& state) {
    return state.page == Page::Trainer && state.trainer && !trainer_covers_cube(state);
}

// The page column's regions; the header region also carries the notices and, in focus
// mode, the way out of it.
PageRegions build_regions(vorla::Ui& ui, WidgetId page_column, const AppState& state, bool any_notice) {
    Style header = column(10);
    header.hidden = !any_notice && trainer_covers_cube(state) && !state.focus_mode;
    ui.key(header_region);
    const WidgetId header_id = ui.panel(page_column, header);

    Style content = row(20);
    content.layout.flex_grow = 1;
    content.layout.min_size.height = StyleLength::px(trainer_drill_run(state) ? trainer_cube_room : 0);
    ui.key(content_region);
    const WidgetId content_id = ui.panel(page_column, content);

    Style footer = column(0);
    footer.hidden = state.page != Page::Timer || !state.timing;
    ui.key(footer_region);
    const WidgetId footer_id = ui.panel(page_column, footer);
    return {header_id, content_id, footer_id};
}

vorla::Rgba notice_color(const vorla::Palette& palette, FrameNotice::Tone tone) {
    switch (tone) {
        case FrameNotice::Tone::warning: return palette.warning;
        case FrameNotice::Tone::danger: return palette.danger;
        case FrameNotice::Tone::plain: break;
    }
    return palette.text;
}

void build_notices(vorla::Ui& ui, WidgetId header, const std::vector<FrameNotice>& notices, bool focus_mode,
                   AppBindings& bindings) {
    for (const FrameNotice& notice : notices) {
        Style look;
        if (notice.tone != FrameNotice::Tone::plain)
            look = text_look(notice_color(ui.theme().palette, notice.tone), vorla::no_text_role, 400);
        ui.label(header, notice.text, look);
    }
    if (!focus_mode) return;
    Style line = row(0);
    line.layout.justify_content = StyleLayout::Align::end;
    ui.key("exit focus");
    const WidgetId id = ui.panel(header, line);
    Style look;
    look.flat = true;
    const WidgetId button = ui.add(id, vorla::ButtonContent{"Exit focus  (Ctrl+F)"}, look);
    bind_message(bindings, button, AppBinding::message(app_message::ToggleFocusMode{}));
}

void build_greeting(vorla::Ui& ui, WidgetId root, const Greeting& greeting, AppBindings& bindings) {
    const vorla::Palette& palette = ui.theme().palette;
    Style scrim = over_everything();
    scrim.layout.flex_direction = StyleLayout::Direction::column;
    scrim.layout.align_items = StyleLayout::Align::center;
    scrim.layout.justify_content = StyleLayout::Align::center;
    scrim.background = vorla::Rgba{0, 0, 0, 0.6f};
    ui.key("greeting");
    const WidgetId overlay = ui.panel(root, scrim);

    Style card = card_style(ui);
    card.layout.gap = {StyleLength::px(16), StyleLength::px(16)};
    centred(pad(fixed_width(card, 480), 28, 28, 28, 28));
    const WidgetId id = ui.panel(overlay, card);
    Style icon = text_look(palette.accent, vorla::no_text_role, 400);
    ui.icon(id, celebration_icon(), fixed_size(icon, 44, 44));
    Style title = text_look(std::nullopt, vorla::no_text_role, 700);
    title.font_size = 28;
    ui.label(id, greeting.title, title);
    ui.label(id, greeting.body, Style{});
    Style look;
    look.variant = 1;
    const WidgetId button = ui.add(id, vorla::ButtonContent{std::string(greeting.button)}, look);
    bind_message(bindings, button, AppBinding::message(app_message::DismissGreeting{}));
}

WidgetId build_cube_view(vorla::Ui& ui, WidgetId content, const AppState& state) {
    Style look;
    look.layout.flex_grow = 1;
    look.layout.min_size.height = StyleLength::px(0);
    look.hidden = state.page == Page::Statistics || trainer_covers_cube(state);
    ui.key("cube");
    const WidgetId id = ui.custom(content, look, CubeView(CubeLook{}));
    built_cube_view(ui, id).set_look(state.look);
    return id;
}

// The Timer's side panel gives up room to the page column in a narrow window, down to
// `narrowest`; the others keep their width. The Trainer's options and figures scroll in a
// window too low for them.
WidgetId side_panel(vorla::Ui& ui, WidgetId content_row, const AppState& state, float width,
                    std::optional<float> narrowest = std::nullopt, bool scrolls = false) {
    const vorla::Theme& theme = ui.theme();
    Style panel = column(12);
    fixed_width(panel, width);
    if (narrowest) panel.layout.min_size.width = StyleLength::px(*narrowest);
    panel.scroll_y = scrolls;
    panel.layout.min_size.height = StyleLength::px(0);
    pad(panel, 16, 16, 16, 16);
    panel.background = theme.palette.surface;
    rounded(panel, theme.metrics.radius_large);
    panel.hidden = state.focus_mode;
    ui.key(static_cast<std::int64_t>(state.page));
    return ui.panel(content_row, panel);
}

// The Trainer page's main area: a case's figures, the case selection, the recognition quiz,
// or the drill run above the cube.
void build_trainer_body(vorla::Ui& ui, AppState& state, const PageRegions& regions) {
    TrainerPage& trainer = *state.trainer;
    AppBindings& bindings = state.bindings;
    if (trainer.panel() == TrainerPanel::CaseView) {
        trainer.case_view(ui, regions.content, bindings);
    } else if (trainer.panel() == TrainerPanel::Selection) {
        trainer.case_selection_view(ui, regions.content, bindings);
    } else if (trainer.recognition_mode()) {
        trainer.recognition_view(ui, regions.content, bindings);
    } else {
        const bool waiting = state.link_status.tag == LinkStatus::Connected && !state.cube_known;
        trainer.drill_view(ui, regions.header, bindings, waiting);
    }
}

// The Play panel shows the smart cube while one is linked and its state known, else the
// virtual cube.
PlayPanelState play_panel_state(const AppState& state) {
    const bool connected = state.link_status.tag == LinkStatus::Connected;
    return PlayPanelState{.cube = connected && state.cube_known ? state.cube_state : state.virtual_cube.cube,
                          .smart_cube = connected,
                          .link_busy = link_busy(state.link_status),
                          .turns = state.recent_turns};
}

void build_page_body(vorla::Ui& ui, AppState& state, const PageRegions& regions, WidgetId content_row) {
    AppBindings& bindings = state.bindings;
    if (page_shows_database_panel(state)) {
        database_not_open_panel(ui, regions.header, ui.theme().palette.danger, state.database_error);
        return;
    }
    switch (state.page) {
        case Page::Play:
            build_play_panel(ui, side_panel(ui, content_row, state, 300), play_panel_state(state), bindings);
            return;
        case Page::Timer:
            state.timing->timer_view(ui, regions.header, bindings);
            state.timing->solve_card(ui, regions.footer, bindings);
            state.timing->session_panel(ui, side_panel(ui, content_row, state, 340, 264), bindings);
            return;
        case Page::Trainer:
            build_trainer_body(ui, state, regions);
            state.trainer->cases_panel(ui, side_panel(ui, content_row, state, 340, std::nullopt, true), bindings);
            return;
        case Page::Statistics:
            state.statistics.sessions_panel(ui, regions.header, *state.timing, bindings);
            state.statistics.view(ui, regions.content, state.timing->solves(), bindings);
            return;
        case Page::Analysis:
            state.analysis.replay_panel(ui, regions.header, bindings);
            state.analysis.steps_table(ui, regions.content);
            return;
        case Page::Settings:
            build_settings_panel(ui, side_panel(ui, content_row, state, 340),
                                 SettingsPanelState{.look = state.look,
                                                    .grid = state.settings_grid,
                                                    .kept = state.trainer.has_value(),
                                                    .update = state.update_state,
                                                    .looks_for_updates = state.updater.has_value()},
                                 bindings);
            return;
    }
}

// The keys a keyboard timer owns over the focused control: Space, and every key while it
// runs, since any key stops it. Enter still presses a focused button when the timer is idle.
Style::AppKeys timer_keys(const KeyTimer& timer) {
    return timer.state() == KeyTimer::State::Running ? Style::AppKeys::all : Style::AppKeys::space;
}

Style::AppKeys page_keys(const AppState& state) {
    if (state.greeting) return Style::AppKeys::none;
    if (state.page == Page::Timer && state.timing)
        if (const auto* timer = std::get_if<KeyTimer>(&state.timing->phase())) return timer_keys(*timer);
    if (state.page == Page::Trainer && state.trainer) {
        const TrainerPage& trainer = *state.trainer;
        if (trainer.key_drill() && !trainer.linked() && !trainer.keyboard_cube() &&
            trainer.panel() == TrainerPanel::Run && !trainer.recognition_mode())
            return timer_keys(trainer.key_drill()->timer);
    }
    return Style::AppKeys::none;
}

}  // namespace

WidgetId AppState::view(vorla::Ui& ui) {
    bindings.purge(ui);
    // The window keeps no minimum size; below the smallest layout the frame keeps that
    // layout and scrolls inside the window.
    Style window_look = column(0);
    window_look.layout.size = {StyleLength::percent(100), StyleLength::percent(100)};
    window_look.background = ui.theme().palette.background;
    window_look.scroll_x = true;
    window_look.scroll_y = true;
    const WidgetId window = ui.set_root(window_look);
    Style root_look = row(0);
    root_look.app_keys = page_keys(*this);
    // Children of a scroller keep their size, so the frame fills the window from nothing.
    root_look.layout.flex_basis = StyleLength::px(0);
    root_look.layout.flex_grow = 1;
    root_look.layout.min_size = {StyleLength::px(smallest_frame.width), StyleLength::px(smallest_frame.height)};
    ui.key("frame");
    const WidgetId root = ui.panel(window, root_look);
    build_nav_rail(ui, root, page, focus_mode, bindings);

    Style main_look = column(0);
    const WidgetId main_column = ui.panel(root, grows(main_look));
    build_header_bar(ui, main_column, *this, bindings);
    build_link_failure(ui, main_column, *this);
    Style content_look = row(20);
    content_look.layout.flex_grow = 1;
    content_look.layout.min_size.height = StyleLength::px(0);
    pad(content_look, 24, 24, 4, 20);
    const WidgetId content_row = ui.panel(main_column, content_look);
    Style page_look = column(14);
    grows(page_look);
    // It takes the room the side panel leaves, whatever its content's width; on the Timer
    // and Trainer pages it keeps room for the clock and the scramble beside a side panel
    // that narrows.
    page_look.layout.flex_basis = StyleLength::px(0);
    if (page == Page::Timer) page_look.layout.min_size.width = StyleLength::px(380);
    // Below the scramble, the clock and the notices, the Timer's solve card scrolls into view
    // in a low window rather than being cut off; the cube gives up its room first. The
    // Trainer's cube below a long setup scrolls into view too.
    page_look.scroll_y = page == Page::Timer || trainer_drill_run(*this);
    const WidgetId page_column = ui.panel(content_row, page_look);
    const std::vector<FrameNotice> notices = frame_notices(*this);
    const PageRegions regions = build_regions(ui, page_column, *this, !notices.empty());
    build_notices(ui, regions.header, notices, focus_mode, bindings);

    if (greeting) build_greeting(ui, root, *greeting, bindings);
    Style confetti_look = over_everything();
    confetti_look.hit_transparent = true;
    ui.key("confetti");
    confetti = ui.custom(root, confetti_look, Confetti{});
    cube_view = build_cube_view(ui, regions.content, *this);

    build_page_body(ui, *this, regions, content_row);
    // A running import's window stays over the page until the import ends.
    if (timing && timing->import_dialog()) timing->import_dialog()->build(ui, regions.content);
    return window;
}

}  // namespace tarvolen
