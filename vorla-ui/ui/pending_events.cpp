// Pending events: the list the app takes once per turn, the key chord's time-out, click
// counting and wake-up deadlines.

#include "vorla-ui/ui/pending_events.hpp"

#include <chrono>
#include <cstdint>
#include <utility>
#include <type_traits>
#include <variant>

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// `at` + `span`, or none when the sum leaves the clock's range.
std::optional<Instant> later_by(Instant at, std::chrono::nanoseconds span) {
    const auto step = std::chrono::duration_cast<Instant::duration>(span).count();
    Instant::rep sum = 0;
    if (__builtin_add_overflow(at.time_since_epoch().count(), step, &sum)) return std::nullopt;
    return Instant(Instant::duration(sum));
}

}  // namespace

void Ui::push_pending_event(UiEvent event) {
    pending_->events.push_back(std::move(event));
}

std::vector<UiEvent> Ui::poll_wakeup() {
    PendingEvents& pending = *pending_;
    if (pending.chord && pending.chord->deadline && *pending.chord->deadline <= now())
        end_chord();
    advance_chord_capture();
    flags_.events_waiting = false;
    return std::exchange(pending.events, {});
}

void Ui::start_chord(KeyChord chord) {
    std::optional<Instant> deadline;
    if (timings_.chord_timeout) deadline = later_by(now(), *timings_.chord_timeout);
    if (deadline) pending_->wakeups.add(*deadline);
    pending_->chord = PendingChord{chord, deadline};
    push_pending_event(UiEvent::ChordPending{chord});
}

void Ui::cancel_chord() {
    if (pending_->chord) end_chord();
}

bool Ui::wake_now() {
    if (!pending_->chord) return false;
    end_chord();
    return true;
}

void Ui::end_chord() {
    pending_->chord.reset();
    push_pending_event(UiEvent::ChordPending{});
    mark_frame();
}

std::uint32_t Ui::count_click(WidgetId widget) {
    const Instant at = now();
    ClickRecord& last = pending_->last_click;
    const bool again =
        last.widget == widget && less_than_before(last.at, at, std::chrono::milliseconds(400));
    last = ClickRecord{at, widget, again ? last.count + 1 : 1};
    return last.count;
}

void Ui::schedule_wakeup(Instant at) {
    pending_->wakeups.add(at);
}

void Ui::queue_dismiss_request(WidgetId popup) {
    push_pending_event(UiEvent::DismissPopup{popup});
}

// Runs after a removal has freed its slots: an event naming a widget that is no longer live
// names one the removal just took out. The others keep their order.
void Ui::forget_pending_events() {
    auto gone = [this](const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, WidgetId>)
            return !field.is_none() && !contains(field);
        return false;
    };
    auto names_gone = [&](const UiEvent& event) {
        return std::visit(
            [&](const auto& payload) {
                bool any = false;
                if constexpr (requires { payload.widget; }) any = any || gone(payload.widget);
                if constexpr (requires { payload.popup; }) any = any || gone(payload.popup);
                if constexpr (requires { payload.dragged; }) any = any || gone(payload.dragged);
                if constexpr (requires { payload.target; }) any = any || gone(payload.target);
                if constexpr (requires { payload.previous; }) any = any || gone(payload.previous);
                if constexpr (requires { payload.current; }) any = any || gone(payload.current);
                return any;
            },
            event.payload);
    };
    std::erase_if(pending_->events, names_gone);
}

}  // namespace vorla
