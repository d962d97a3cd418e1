// The Timer page's clock: its text and colour for the running timer, refreshed every frame
// on the label the last build made, without a rebuild.

#include <variant>

#include "app/timing/timing_page.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/edit_style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

std::string running_text(std::optional<Duration> elapsed) {
    return format_millis(duration_to_ms(elapsed.value_or(Duration::zero())));
}

}  // namespace

// The newest solve's time with its penalty counted in, or zero in an empty session.
std::string TimingPage::last_time_text() const {
    if (solves_.empty()) return "0.00";
    return effective_time(solves_.back()).format();
}

// Phases with nothing to count, such as scrambling, waiting, idle and stopped, fall through to the
// last time at the end. A solve just saved is therefore what the clock shows next.
ClockText TimingPage::clock_text(Instant now) const {
    if (const auto* timer = std::get_if<SmartTimer>(&phase_)) {
        if (std::holds_alternative<SmartTimer::Solving>(timer->phase()))
            return {running_text(timer->solving_elapsed(now)), ClockKind::Plain};
        if (std::holds_alternative<SmartTimer::Inspecting>(timer->phase())) {
            // Without an inspection time there is nothing to count, so the clock reads READY until
            // the solve starts.
            if (const auto inspected = timer->inspection_elapsed(now))
                return inspection_text(*inspected);
            return {"READY", ClockKind::CubeReady};
        }
    } else if (const auto* timer = std::get_if<KeyTimer>(&phase_)) {
        switch (timer->state()) {
            case KeyTimer::State::Armed: return inspection_text(Duration::zero());
            case KeyTimer::State::Inspecting:
                return inspection_text(timer->inspection_elapsed(now).value_or(Duration::zero()));
            case KeyTimer::State::Holding: {
                // The count stays in view while the key is held: a coming +2 must show.
                const ClockKind kind = timer->is_ready(now) ? ClockKind::Ready : ClockKind::Held;
                // With inspection the count keeps its text, but its own kind gives way to held or
                // ready. Without it the last time stays until the hold is long enough, then turns
                // to 0.00.
                if (const auto inspected = timer->inspection_elapsed(now))
                    return {inspection_text(*inspected).text, kind};
                return {kind == ClockKind::Ready ? std::string("0.00") : last_time_text(), kind};
            }
            case KeyTimer::State::Running:
                return {running_text(timer->running_elapsed(now)), ClockKind::Plain};
            case KeyTimer::State::Idle:
            case KeyTimer::State::Stopped: break;
        }
    }
    return {last_time_text(), ClockKind::Plain};
}

// Tells whether clock_text can change by time alone. Holding counts because it becomes ready
// without a new key event; a smart timer inspecting without inspection does not, as READY stands
// still.
bool TimingPage::clock_runs() const {
    if (const auto* timer = std::get_if<KeyTimer>(&phase_))
        return timer->state() != KeyTimer::State::Idle &&
               timer->state() != KeyTimer::State::Stopped;
    if (const auto* timer = std::get_if<SmartTimer>(&phase_))
        return std::holds_alternative<SmartTimer::Solving>(timer->phase()) ||
               (std::holds_alternative<SmartTimer::Inspecting>(timer->phase()) &&
                timer->inspection());
    return false;
}

void TimingPage::update_clock(vorla::Ui& ui) const {
    // The label belongs to the last build and may be gone from the tree by now.
    if (!clock_ || !ui.contains(*clock_)) return;
    // One reading of the time gives both text and kind, so the colour always matches the figure
    // beside it.
    ClockText shown = clock_text(ui.now());
    const vorla::Rgba color = clock_color(ui.theme().palette, shown.kind);
    ui.set_text(*clock_, std::move(shown.text));
    ui.edit_style(*clock_, [&](vorla::Style& style) { style.text_color = color; });
}

}  // namespace tarvolen
