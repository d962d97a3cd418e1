#pragma once
// AnalysisView: the Analysis page's state, made once at start-up and kept for the run, so a
// loaded solve and its replay position survive leaving the page. It replays one stored solve
// on the cube view at three speeds and shows its CFOP split.
//
// While playing, nothing is rebuilt: each frame ticks the replay, brings the cube view to the
// position and writes the time label and slider in place (refresh_widgets, which skips ids a
// rebuild dropped). A rebuild is wanted only when playing stops or the speed changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/analysis_view/replay.hpp"
#include "app/messages/replay_control.hpp"
#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/segmented.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

class AppBindings;
class CubeView;

struct AnalysisView {
    std::optional<Replay> replay;
    vorla::SegmentedControl speed;  // "0.5x", "1x", "2x"
    std::optional<vorla::SegmentedBuild> speed_segments;  // of the last build
    vorla::WidgetId time_label = vorla::WidgetId::none();
    vorla::WidgetId slider = vorla::WidgetId::none();

    // No solve, "1x", nothing built.
    AnalysisView();

    // Replaces the replay with `solve`, paused before its first turn.
    void load_solve(std::uint64_t number, const StoredSolve& solve);

    // One replay control; `value` is read by Seek only. Nothing without a solve.
    void control(ReplayControl control, float value, vorla::Instant now);
    // The play speed of the selected segment; 1 without a selection.
    float speed_factor() const;
    void tick(vorla::Instant now);
    // Hands the frame's events to the speed control; answers whether a rebuild is wanted. A
    // new speed while playing applies from `now` on without moving the position.
    bool take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events, vorla::Instant now);
    // Brings the view to the position: up to three turns ahead are queued as animations,
    // anything else sets the state at once.
    void show_on_cube(CubeView& view, vorla::Instant now);
    // Writes the position into the time label and slider, when they are still built.
    void refresh_widgets(vorla::Ui& ui);

    // "elapsed / end" in timer texts; before the first turn the position shows as 0.
    std::string position_text() const;

    // The upper part of the page: header, scramble, step bar and transport, or a note
    // without a solve.
    void replay_panel(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);
    // The card of the solve's steps; answers its last built widget.
    vorla::WidgetId steps_table(vorla::Ui& ui, vorla::WidgetId parent) const;

  private:
    std::string text_scratch_;  // kept between refreshes
};

}  // namespace tarvolen
