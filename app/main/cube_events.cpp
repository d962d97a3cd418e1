// One cube event on the app state, from the smart cube or the keyboard cube, and the link
// events around them. The tracked state follows the cube: a report that disagrees with the
// counted moves wins, and moves the cube says it lost are replaced by its state.

#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "app/cube_view/cube_view.hpp"
#include "app/main/app_cube_view.hpp"
#include "app/main/app_state.hpp"
#include "app/main/link_events.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// The name handed on with a turn. The link check comes first because link_status.text is not
// always a name: after a failed Connect it holds the error text.
std::optional<std::string> device_name(const AppState& state) {
    if (!cube_linked(state)) return std::nullopt;
    return state.link_status.text;
}

// The turn goes into cube_state first, because the pages are handed the state as it is after the
// turn.
void on_turn(AppState& state, vorla::Ui& ui, const CubeEvent::Turn& turn, vorla::Instant now) {
    const TurnAmount amount = turn.amount();
    // Without a known state there is nothing to apply the turn to, so state and serial both stay
    // as they are until a state report or a resync sets them together.
    if (state.cube_known) {
        state.cube_state.apply_move(amount, turn.face);
        state.cube_serial = turn.serial;
    }
    state.recent_turns.add(RecentTurn{turn.face, amount});

    if (state.page == Page::Timer) {
        // Only a connected cube with a known state times; the keyboard cube never does.
        if (cube_linked(state) && state.cube_known && state.timing)
            state.timing->on_turn(turn.face, amount, turn.cube_time, turn.arrival, state.cube_state,
                                  device_name(state));
    } else if (state.page == Page::Trainer && state.cube_known && state.trainer) {
        // Kept in a local because the trainer gets only a string_view into it, which must stay
        // valid during the call.
        const std::optional<std::string> device = device_name(state);
        state.trainer->on_turn(Move{amount, turn.face}, turn.cube_time, turn.arrival, state.cube_state,
                               device ? std::optional<std::string_view>(*device) : std::nullopt);
    }
    if (state.page != Page::Analysis) app_cube_view(ui, state.cube_view).queue_turn(amount, turn.face, now);
}

void on_state_report(AppState& state, vorla::Ui& ui, const CubeEvent::StateReport& report) {
    // A report can be checked against the counted moves only at the same serial. With turns
    // counted up to serial 12, a report with serial 11 describes an earlier cube and would look
    // like a disagreement, so it is dropped.
    if (state.cube_known && report.serial != state.cube_serial) return;
    if (state.cube_known && report.cube != state.cube_state) {
        std::fprintf(stderr, "tarvolen: the moves give %s, the cube says %s; following the cube\n",
                     state.cube_state.to_facelets().c_str(), report.cube.to_facelets().c_str());
        if (state.timing) {
            // A smart solve under way goes on without its moves; a guide starts over.
            if (std::holds_alternative<KeyTimer>(state.timing->phase()))
                state.timing->start_over(std::nullopt);
            else
                state.timing->on_cube_state(report.cube);
        }
        if (state.trainer) state.trainer->restart_attempt(report.cube);
    }
    // The first report after connecting also arrives here: cube_known is still false then, so both
    // tests above let it through and it is taken over without restarting the trainer's attempt.
    state.cube_known = true;
    state.cube_serial = report.serial;
    state.cube_state = report.cube;
    if (state.page == Page::Analysis) return;
    CubeView& view = app_cube_view(ui, state.cube_view);
    // A report that confirms what the view is already showing or turning towards leaves the view
    // alone.
    if (view.target_state() != report.cube) view.show_state(report.cube);
}

// Taken whatever its serial, unlike a state report: the counted moves have a gap, so they cannot
// be used to check it.
void on_resynced(AppState& state, vorla::Ui& ui, const CubeEvent::Resynced& resynced) {
    std::fprintf(stderr, "tarvolen: %u: moves did not arrive; following the cube's state (serial %u)\n",
                 unsigned{resynced.skipped}, unsigned{resynced.serial});
    state.cube_known = true;
    state.cube_serial = resynced.serial;
    state.cube_state = resynced.cube;
    if (state.page != Page::Analysis) app_cube_view(ui, state.cube_view).show_state(resynced.cube);
    // Keyboard timing ignores it; a smart solve loses its moves; anything else is guided again.
    if (state.timing) state.timing->on_cube_state(resynced.cube);
    if (state.trainer) state.trainer->restart_attempt(resynced.cube);
}

// The cube's data is reset only on a change between linked and not linked, so the old answer is
// read before the status is replaced. Scanning to Connecting, for example, changes just the status
// and the failure flag.
void on_link_status(AppState& state, vorla::Ui& ui, LinkStatus status) {
    const bool was_linked = cube_linked(state);
    state.link_status = std::move(status);
    state.link_failure_shown = state.link_status.tag == LinkStatus::Failed;
    const bool linked = cube_linked(state);
    if (was_linked && !linked) {
        state.battery.reset();
        state.device_info.reset();
        state.cube_state = state.virtual_cube.cube;
        state.cube_known = true;
        state.cube_serial = 0;
        app_cube_view(ui, state.cube_view).reset_view();
    } else if (!was_linked && linked) {
        // The old state says nothing about the newly linked cube, so turns stay out of cube_state
        // until its first report or resync.
        state.cube_known = false;
        state.recent_turns.clear();
    }
}

}  // namespace

bool cube_linked(const AppState& state) { return state.link_status.tag == LinkStatus::Connected; }

void AppState::on_cube_event(vorla::Ui& ui, const CubeEvent& event) {
    const vorla::Instant now = ui.now();
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, CubeEvent::Turn>) {
                on_turn(*this, ui, value, now);
            } else if constexpr (std::is_same_v<T, CubeEvent::StateReport>) {
                on_state_report(*this, ui, value);
            } else if constexpr (std::is_same_v<T, CubeEvent::Gyro>) {
                if (page != Page::Analysis) app_cube_view(ui, cube_view).set_gyro_orientation(value, now);
            } else if constexpr (std::is_same_v<T, CubeEvent::Resynced>) {
                on_resynced(*this, ui, value);
            } else if constexpr (std::is_same_v<T, CubeEvent::Battery>) {
                battery = value.level;
            } else if constexpr (std::is_same_v<T, CubeEvent::HardwareInfo>) {
                device_info = fmt::format("{}, firmware {}, made {}", value.name, value.software_version,
                                          value.product_date);
            }
        },
        event.value);
    ui.mark_frame();
}

// Empties the queue before telling the pages about the link, so they hear once per call and of the
// latest state: if a connect and its first report are both waiting, they see a linked cube with a
// known state. With nothing waiting it answers false and tells no page.
bool take_link_events(AppState& state, vorla::Ui& ui) {
    vorla::ensure(state.link.has_value(), "the link starts with the app");
    bool taken = false;
    while (std::optional<LinkEvent> event = state.link->events.try_receive()) {
        taken = true;
        if (auto* status = std::get_if<LinkStatus>(&*event))
            on_link_status(state, ui, std::move(*status));
        else
            state.on_cube_event(ui, std::get<CubeEvent>(*event));
    }
    if (!taken) return false;

    const bool linked = cube_linked(state);
    const std::optional<CubieCube> known =
        state.cube_known ? std::optional(state.cube_state) : std::nullopt;
    // The Timer page gets no state without a linked cube, although the virtual cube's is known
    // then; the trainer gets it either way, with the link told separately.
    if (state.timing) state.timing->on_link(linked, linked ? known : std::nullopt);
    if (state.page == Page::Trainer && state.trainer) state.trainer->ensure_attempt(known, linked);
    return true;
}

}  // namespace tarvolen
