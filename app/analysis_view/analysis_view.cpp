/*
 * Connects the replay of a stored solve to the page's widgets and the cube view. Controls and
 * ticks move the replay's position; show_on_cube then expresses it as queued turns or a whole
 * state, and refresh_widgets writes it into the label and slider. Without a loaded solve these
 * have no effect, while the speed control still takes events.
 */
#include "app/analysis_view/analysis_view.hpp"

#include <algorithm>
#include <array>

#include "app/cube_view/cube_view.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

// Indexed by the segment selected in speed_control, so both lists need the same order; index 1 is
// normal speed.
constexpr std::array<float, 3> speeds{0.5f, 1.0f, 2.0f};

vorla::SegmentedControl speed_control() {
    vorla::SegmentedControl control({"0.5x", "1x", "2x"}, 1);
    control.label = "Speed";
    return control;
}

void append_millis(std::string& out, std::int64_t ms) {
    // Clamping comes before the cast: the position -1, before the first turn, shows as 0, where an
    // unsigned conversion would make it huge.
    out += format_millis(static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, UINT32_MAX)));
}

// Into `out`, replacing what it held.
void write_position_text(std::string& out, const std::optional<Replay>& replay) {
    out.clear();
    append_millis(out, replay ? replay->position : 0);
    out += " / ";
    append_millis(out, replay ? replay->end() : 0);
}

}  // namespace

AnalysisView::AnalysisView() : speed(speed_control()) {}

void AnalysisView::load_solve(std::uint64_t number, const StoredSolve& solve) {
    replay = Replay::of(number, solve);
}

void AnalysisView::control(ReplayControl control, float value, vorla::Instant now) {
    if (!replay) return;
    switch (control) {
        case ReplayControl::ToStart: return replay->to_start();
        case ReplayControl::StepBack: return replay->step_back();
        case ReplayControl::PlayPause: return replay->play_pause(now);
        case ReplayControl::StepForward: return replay->step_forward();
        case ReplayControl::ToEnd: return replay->to_end();
        case ReplayControl::Seek: return replay->seek(value);
    }
}

float AnalysisView::speed_factor() const {
    const std::size_t index = speed.selected_index().value_or(1);
    vorla::ensure(index < speeds.size(), "the replay speed is one of three");
    return speeds[index];
}

void AnalysisView::tick(vorla::Instant now) {
    const float factor = speed_factor();
    if (replay) replay->tick(now, factor);
}

bool AnalysisView::take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                               vorla::Instant now) {
    if (!speed_segments) return false;
    bool rebuild = false;
    for (const vorla::UiEvent& event : events) {
        const std::optional<vorla::SegmentedChange> change =
            speed.handle_event(ui, *speed_segments, event);
        if (!change) continue;
        rebuild = true;
        if (change->kind == vorla::SegmentedChange::selected && replay && replay->playing()) {
            // tick adds the time since play_clock, times the speed, to clock_position, so both
            // move up to the present. Otherwise 4 s already played at 1x would count as 8 s after
            // a switch to 2x.
            replay->play_clock = now;
            replay->clock_position = replay->position;
        }
    }
    return rebuild;
}

void AnalysisView::show_on_cube(CubeView& view, vorla::Instant now) {
    if (!replay) return;
    const std::size_t d = replay->done();
    const std::optional<std::size_t> shown = replay->shown_turns;
    if (shown == d) return;
    if (shown && d > *shown && d - *shown <= 3) {
        // With 5 turns shown and 7 done, turns 5 and 6 are queued.
        for (std::size_t i = *shown; i < d; ++i)
            view.queue_turn(replay->turns[i].move.amount, replay->turns[i].move.face, now);
    } else {
        // Going back, jumping further or having nothing shown yet recomputes the state from the
        // start, applying the turns done so far.
        CubieCube state = replay->start_state;
        for (std::size_t i = 0; i < d; ++i) state.apply_move(replay->turns[i].move);
        view.show_state(state);
    }
    replay->shown_turns = d;
}

void AnalysisView::refresh_widgets(vorla::Ui& ui) {
    if (!replay) return;
    if (ui.contains(time_label)) {
        write_position_text(text_scratch_, replay);
        // An unchanged text is not set again.
        if (ui.text(time_label) != text_scratch_) ui.set_text(time_label, text_scratch_);
    }
    if (ui.contains(slider)) ui.set_slider_value(slider, static_cast<float>(replay->position));
}

std::string AnalysisView::position_text() const {
    std::string text;
    write_position_text(text, replay);
    return text;
}

}  // namespace tarvolen
