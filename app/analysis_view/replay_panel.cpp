// The replay panel: the solve's header, its scramble, the step bar and the transport row.

#include "app/analysis_view/replay_panel.hpp"

#include <string>

#include "app/analysis_view/analysis_view.hpp"
#include "app/analysis_view/page_styles.hpp"
#include "app/analysis_view/transport_icons.hpp"
#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/settings/color_scheme.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;
using vorla::Style;
using vorla::StyleLength;
using vorla::WidgetId;
namespace ps = page_style;

Style big_bold(Rgba color) {
    Style style = text_look(color, vorla::no_text_role, 700);
    style.font_size = 24;
    return style;
}

Rgba with_alpha(Rgba color, float alpha) {
    color.a = alpha;
    return color;
}

// A transport button on `look`.
WidgetId icon_button(WidgetId parent, vorla::Ui& ui, AppBindings& bindings,
                     const vorla::IconSource& icon, std::string_view tooltip,
                     ReplayControl control, Style look) {
    // The look arrives as a copy, so the caller's style stays untouched; the icon settings are
    // laid over whatever padding the caller chose.
    look.icon_only = true;
    look.tooltip = std::string(tooltip);
    const WidgetId button = ui.add(parent, vorla::ButtonContent{""}, look);
    Style icon_look;
    // The minimum equals the size, so a narrow row cannot squeeze the icon below 20 px.
    icon_look.layout.size = {StyleLength::px(20), StyleLength::px(20)};
    icon_look.layout.min_size = icon_look.layout.size;
    ui.icon(button, icon, icon_look);
    // The button's own text is empty, so the tooltip doubles as its name.
    name_icon_button(ui, button, tooltip);
    // The value is a filler: of the replay controls Seek reads one, and the slider in transport
    // sends that message itself.
    bind_message(bindings, button, AppBinding::message(app_message::Replay{control, 0.0f}));
    return button;
}

// The number and result are shown for any solve. The chips need a reconstruction, and the OLL and
// PLL chips also need the split to hold that case, so a solve that stopped early shows fewer of
// them.
void header(vorla::Ui& ui, WidgetId parent, const Replay& replay) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId row = ui.panel(parent, ps::row(12));
    ui.label(row, "Solve " + std::to_string(replay.number), big_bold(palette.text_muted));
    ui.label(row, replay_result_text(replay), big_bold(palette.text));
    ui.panel(row, ps::spacer(8));
    if (!replay.reconstruction) return;
    const Reconstruction& split = *replay.reconstruction;
    // One index picks both the colour's name and the chip's fill, so the two tables must share the
    // face order U R F D L B; index 3 reads "yellow".
    const std::size_t face = split.cross_face.index;
    status_chip(ui, row, "cross " + std::string(face_color_names[face]), palette.text,
                ColorScheme::standard().colors()[face]);
    if (split.oll) status_chip(ui, row, split.oll->format(), oll_step_color);
    if (split.pll) status_chip(ui, row, split.pll->format(), pll_step_color);
}

// Reads the reconstruction unchecked, so the caller must test for one first, as replay_panel does.
void step_bar(vorla::Ui& ui, WidgetId parent, const Replay& replay) {
    Style bar = ps::row(3);
    const WidgetId row = ui.panel(parent, ps::fixed_height(bar, 26));
    const std::vector<Step>& steps = replay.reconstruction->steps;
    std::uint64_t total = 0;
    // Summed in 64 bits and used only as the base of the label threshold below.
    for (const Step& step : steps) total += step.end_ms - step.prev_end_ms;
    const std::optional<std::size_t> current = replay.current_step();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const std::uint32_t duration = step.end_ms - step.prev_end_ms;
        // A step without length has no width to show. Skipping it also guarantees that the total
        // is at least this duration further down, so the division there is never by zero.
        if (duration == 0) continue;
        const std::string label = step.kind.label(step.pair);
        Style segment;
        // Growing by milliseconds shares the row's free width by time: steps of 2000 and 6000 ms
        // get a quarter and three quarters of it. The zero minimum width lets a short step become
        // narrower than its label.
        segment.layout.flex_grow = static_cast<float>(duration);
        segment.layout.flex_shrink = 1;
        segment.layout.min_size.width = StyleLength::px(0);
        // An empty current equals no index, so without a current step the whole bar is dimmed.
        segment.background = with_alpha(step_color(step.kind), current == i ? 1.0f : 0.45f);
        segment.tooltip = label + ": " + format_millis(duration);
        const WidgetId panel = ui.panel(row, ps::rounded(segment, 5));
        // The share is a whole percentage rounded down: 900 of 10000 ms gives 9 and a label, 899
        // gives 8 and leaves the name to the tooltip. The duration is widened first because a
        // hundred times it may not fit 32 bits.
        if (std::uint64_t{duration} * 100 / total >= 9)
            ui.label(panel, label, text_look(step_bar_text, vorla::no_text_role, 700));
    }
}

// Needs a loaded replay, which it reads unchecked. Besides building the row it stores the speed
// segments, the slider and the time label in the view, replacing those of the previous build.
void transport(AnalysisView& view, vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const Replay& replay = *view.replay;
    const WidgetId row = ui.panel(parent, ps::row(4));
    add_icon_button(row, ui, bindings, to_start_icon(), "To the start (Home)", ReplayControl::ToStart);
    add_icon_button(row, ui, bindings, step_back_icon(), "One turn back (Left)", ReplayControl::StepBack);
    Style wide;
    wide.layout.padding.left = StyleLength::px(12);
    wide.layout.padding.right = StyleLength::px(12);
    // Icon and tooltip follow the playing state at build time, while the message is the same
    // toggle either way.
    icon_button(row, ui, bindings, replay.playing() ? pause_icon() : play_icon(),
                replay.playing() ? "Pause (Space)" : "Play (Space)", ReplayControl::PlayPause,
                wide);
    add_icon_button(row, ui, bindings, step_forward_icon(), "One turn on (Right)",
                    ReplayControl::StepForward);
    add_icon_button(row, ui, bindings, to_end_icon(), "To the end (End)", ReplayControl::ToEnd);

    ui.panel(row, ps::spacer(8));
    view.speed_segments = view.speed.build(ui, row);
    ui.panel(row, ps::spacer(8));

    Style grow;
    grow.layout.flex_grow = 1;
    // The range begins at -1, the position before the first turn, so dragging fully left shows the
    // untouched scramble. Without turns end() is 0 and the range is -1 to 0.
    view.slider = ui.slider(row, static_cast<float>(replay.position), -1.0f,
                            static_cast<float>(replay.end()), grow);
    ui.set_access_label(view.slider, "Replay position");
    // The slider's value is passed on as it is, in milliseconds; rounding and clamping are left to
    // the receiver.
    bind_message(bindings, view.slider, AppBinding::on_number([](float value) -> MaybeMessage {
                     return app_message::Replay{ReplayControl::Seek, value};
                 }));
    // The fixed width keeps the slider, which grows into the remaining space, from changing size
    // as the time text changes.
    Style time = text_look(std::nullopt, vorla::no_text_role, 400);
    view.time_label = ui.label(row, view.position_text(), ps::fixed_width(time, 130));
}

}  // namespace

std::string replay_result_text(const Replay& replay) {
    return solve_result(replay.time_ms, replay.penalty).format();
}

// The plain-look form of icon_button. The play button bypasses it because it needs wider padding.
WidgetId add_icon_button(WidgetId parent, vorla::Ui& ui, AppBindings& bindings,
                         const vorla::IconSource& icon, std::string_view tooltip,
                         ReplayControl control) {
    return icon_button(parent, ui, bindings, icon, tooltip, control, Style{});
}

// Without a replay the panel is a single hint card. With one, only the step bar depends on a
// reconstruction, so a solve without a cross still gets its header, scramble and transport row.
void AnalysisView::replay_panel(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const vorla::Palette& palette = ui.theme().palette;
    if (!replay) {
        const WidgetId card = ui.panel(parent, card_style(ui));
        ui.label(card,
                 "No solve to analyze yet: time a solve on a smart cube, or pick one in Statistics "
                 "with Analyze.",
                 text_look(palette.text_muted, vorla::no_text_role, 400));
        // This path builds neither widget, so both ids are cleared rather than left naming widgets
        // of an earlier build.
        time_label = WidgetId::none();
        slider = WidgetId::none();
        return;
    }
    header(ui, parent, *replay);
    ui.label(parent, "Scramble  " + format_moves(replay->scramble),
             text_look(palette.text_muted, vorla::no_text_role, 400));
    if (replay->reconstruction) step_bar(ui, parent, *replay);
    transport(*this, ui, parent, bindings);
}

}  // namespace tarvolen
