// The Trainer page's clock: its text and colour for the mode and phase, and its refresh on
// the label the last build made.

#include "app/trainer/trainer_clock.hpp"

#include <variant>

#include "app/timing/clock_text.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/edit_style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

std::string time_since(Instant from, Instant now) {
    return format_millis(duration_to_ms(elapsed(from, now)));
}

}  // namespace

// Exactly 15 s still belongs to the countdown; the overrun begins with the first tick after it.
TrainerClock trainer_countdown(Duration inspected, vorla::Rgba counting, vorla::Rgba overrun) {
    using namespace std::chrono_literals;
    constexpr Duration inspection = 15s;
    if (inspected <= inspection) return {inspection_text(inspected).text, counting};
    // Adding a second less one tick before the integer division rounds up: 15.2 s gives "+1",
    // exactly 16 s still "+1", and one tick more gives "+2".
    const auto over = (inspected - inspection + 1s - Duration{1}) / Duration{1s};
    return {"+" + std::to_string(over), overrun};
}

// A skipped last attempt reads as zero, the same as having no attempt yet.
std::string TrainerPage::last_total_text() const {
    const std::optional<std::uint32_t> total = last_drill_ ? last_drill_->total_ms() : std::nullopt;
    return format_millis(total.value_or(0));
}

// Works out the clock from page state and now alone, so the first build and later refreshes agree.
// The quiz comes first, then the key timer, then the cube drill. When nothing is under way it
// rests on the last attempt's total.
TrainerClock TrainerPage::clock_text(Instant now, const vorla::Ui& ui) const {
    const vorla::Palette& palette = ui.theme().palette;
    if (recognition_mode()) {
        if (!question_) return {"0.00", palette.text};
        return {time_since(question_->shown_at, now), palette.accent};
    }
    if (key_drill_) {
        const KeyTimer& timer = key_drill_->timer;
        switch (timer.state()) {
            case KeyTimer::State::Armed:
                // Armed has no elapsed time to show yet, so the full count stands.
                return {"15", palette.accent};
            case KeyTimer::State::Inspecting:
                return trainer_countdown(timer.inspection_elapsed(now).value_or(Duration::zero()),
                                         palette.accent, palette.warning);
            case KeyTimer::State::Holding: {
                // The count stays in view while the key is held: a coming +2 must show.
                const vorla::Rgba held = timer.is_ready(now) ? palette.success : palette.danger;
                // The held colour is passed for both the countdown and the overrun, so it tells
                // whether the key may be released even after 15 s. Without an inspection the last
                // total stays until the timer is ready, then gives way to zero.
                if (const auto inspected = timer.inspection_elapsed(now))
                    return {trainer_countdown(*inspected, held, held).text, held};
                return {timer.is_ready(now) ? std::string("0.00") : last_total_text(), held};
            }
            case KeyTimer::State::Running:
                return {format_millis(
                            duration_to_ms(timer.running_elapsed(now).value_or(Duration::zero()))),
                        palette.text};
            case KeyTimer::State::Idle:
            case KeyTimer::State::Stopped:
                break;
        }
        return {last_total_text(), palette.text};
    }
    if (drill_) {
        if (const auto* planning = std::get_if<Inspecting>(&drill_->phase)) {
            if (set_ != CaseKind::Cross)
                return {time_since(planning->inspection_start, now), palette.accent};
            // Free inspection has no limit to count against, so the clock waits at zero.
            if (free_inspection_) return {"0.00", palette.accent};
            return trainer_countdown(elapsed(planning->inspection_start, now), palette.accent,
                                     palette.warning);
        }
        if (const auto* solving = std::get_if<Solving>(&drill_->phase)) {
            // A cross is timed from its first turn, after its separate inspection. For other sets
            // the look is part of the time: the clock ran from inspection_start while planning and
            // goes on from there, without jumping back to zero.
            const Instant from =
                set_ == CaseKind::Cross ? solving->solve_start : solving->inspection_start;
            return {time_since(from, now), palette.text};
        }
    }
    return {last_total_text(), palette.text};
}

// Tells whether an attempt or question is under way, which is not quite whether the text changes:
// an armed timer and a free inspection count as running though their text stands still. Holding
// counts because its colour changes once the timer is ready.
bool TrainerPage::clock_runs() const {
    if (recognition_mode()) return question_.has_value();
    if (key_drill_) {
        const KeyTimer::State state = key_drill_->timer.state();
        return state != KeyTimer::State::Idle && state != KeyTimer::State::Stopped;
    }
    return drill_ && (std::holds_alternative<Inspecting>(drill_->phase) ||
                     std::holds_alternative<Solving>(drill_->phase));
}

// Refreshes the label in place, writing the text and the colour separately and only when they
// differ from what the label has, so an unchanged clock causes no edits.
void TrainerPage::update_clock(vorla::Ui& ui) const {
    // clock_ may be unset or belong to an earlier build, for instance when the quiz had no
    // question and returned before making its clock.
    if (clock_.is_none() || !ui.contains(clock_)) return;
    TrainerClock shown = clock_text(ui.now(), ui);
    if (ui.text(clock_) != shown.text) ui.set_text(clock_, std::move(shown.text));
    if (ui.node(clock_).build.given_style.text_color != shown.color)
        ui.edit_style(clock_, [&](vorla::Style& style) { style.text_color = shown.color; });
}

}  // namespace tarvolen
