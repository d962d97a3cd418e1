#pragma once
// TrainerPage: the state behind the Trainer page, which the app shell drives on the UI thread
// through the operations below and reads through its const accessors. It owns its own store
// connection and the current case set's data (drills, answers, selection, statistics), which
// always belong to `set` together: a set change loads the new set's data aside and swaps it in
// whole, or keeps the old set on failure.
//
// At most one attempt is under way: a drill on a followed cube, a keyboard-timer drill
// (`key_drill`) or a recognition question. Every entry takes the instants and cube states it
// needs as arguments; stored end times come from the sources' wall clock. Store failures never
// stop the page: their text becomes `error`, the latest replacing the earlier.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/drill_case.hpp"
#include "analysis/drill_setup.hpp"
#include "analysis/rng.hpp"
#include "app/messages/trainer_action.hpp"
#include "app/messages/trainer_panel.hpp"
#include "app/settings/trainer_settings.hpp"
#include "app/timing/wall_clock.hpp"
#include "app/trainer/trainer_clock.hpp"
#include "cube-core/cubie_cube.hpp"
#include "session/clock.hpp"
#include "session/key_timer.hpp"
#include "storage/drill_records.hpp"
#include "storage/store.hpp"
#include "trainer/case_picking.hpp"
#include "trainer/drill.hpp"
#include "trainer/drill_result.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/widgets/segmented.hpp"
#include "vorla-ui/widgets/select.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

class AppBindings;
struct Reconstruction;

// A segmented control with the ids of its last build; none until built.
struct SegmentedState {
    vorla::SegmentedControl control;
    std::optional<vorla::SegmentedBuild> built;
};

struct TableState {
    vorla::Table table;
    std::optional<vorla::TableWidgets> built;
};

struct ChartState {
    vorla::Chart chart;
    std::optional<vorla::ChartIds> built;
};

// A case timed with the keyboard timer; the user sets it up by hand.
struct KeyDrill {
    KeyTimer timer;
    DrillSetup setup;
};

// The pending recognition question: shown since `shown_at`, asked with `picture`.
struct Question {
    Instant shown_at;
    Case asked;
    CaseDiagram picture;
};

// What the case view's table rows and chart were last made for; `set` 255 = never built.
struct ChartKey {
    std::uint8_t set = 255;
    std::uint64_t drills = 0;
    std::optional<Case> shown;
};

// What a case view build remade before building: the table's rows, the attempts chart.
struct CaseViewRefresh {
    bool rows = false;
    bool chart = false;

    bool operator==(const CaseViewRefresh&) const = default;
};

// What the page takes from outside besides its database. Tests hand in a fixed wall clock
// and seed.
struct TrainerSources {
    WallClock wall_clock;
    CubeSolver* solver = nullptr;  // outlives the page; null: the program's solver
    std::optional<std::uint64_t> seed;  // none: a fresh random seed

    static TrainerSources system();
};

// The colours of the cross colour select, in option order, with their faces.
inline constexpr std::array<std::string_view, 6> cross_color_names = {"White", "Yellow", "Green",
                                                                      "Blue",  "Red",    "Orange"};
inline constexpr std::array<Face, 6> cross_color_faces = {Face::U, Face::D, Face::F,
                                                          Face::B, Face::R, Face::L};
// The option index of a face's colour.
std::size_t cross_color_option(Face face);

// The face whose cross the analysed solves used most; ties go to White, then to the colour
// later in Yellow, Green, Blue, Red, Orange. White without solves.
Face most_used_cross_face(std::span<const Reconstruction* const> solves);
// Each OLL and PLL case's mean step time (ms) over the analysed solves; skips are no case.
std::unordered_map<Case, double> case_times_of(std::span<const Reconstruction* const> solves);

class TrainerPage {
  public:
    // Opens the database and loads the PLL set; the first store failure is the answer.
    // Moves and the destructor are compiled once, in the page's own file.
    TrainerPage(TrainerPage&&) noexcept;
    TrainerPage& operator=(TrainerPage&&) noexcept;
    ~TrainerPage();

    static std::expected<TrainerPage, StoreError> open(std::string_view path,
                                                       TrainerSources sources = TrainerSources::system());

    // --- What it holds ---

    CaseKind set() const { return set_; }
    // The face the cross is solved on, held down.
    Face cross_face() const { return cross_face_; }
    TrainerPanel panel() const { return panel_; }
    // Whether the attempts follow a linked smart cube.
    bool linked() const { return linked_; }
    // Whether, without a link, the keyboard cube is turned in place of timing with Space.
    bool keyboard_cube() const { return keyboard_cube_; }
    // The set's attempts and answers, oldest first.
    const std::vector<StoredDrill>& drills() const { return drills_; }
    const std::vector<StoredRecognition>& recognitions() const { return recognitions_; }
    // The keyboard-timer drill under way, if that is the attempt.
    const std::optional<KeyDrill>& key_drill() const { return key_drill_; }
    // The latest store failure or refusal, shown above the page's views.
    const std::optional<std::string>& error() const { return error_; }
    // Recognition mode: Recognize chosen and a last-layer set.
    bool recognition_mode() const { return recognize_ && set_ != CaseKind::Cross; }

    // The first entering of the page in a run, over the timer page's analysed solves: the
    // most used cross colour unless the settings named one, and the cases' step times.
    void first_entry(std::span<const Reconstruction* const> solves, bool settings_named_cross,
                     const std::optional<CubieCube>& state);
    // Every entering: whatever attempt was left in progress gives way to a new one.
    void enter(const std::optional<CubieCube>& state, bool now_linked);

    // --- The main area's views and the clock (drill_run_view.cpp, quiz_view.cpp,
    // case_selection_view.cpp, trainer_clock.cpp) ---

    // The drill run view under `parent`: the error line, the setup card with its skip button,
    // the clock and the instruction; `waiting` while the cube's state is not known yet.
    // Remembers the clock label; answers the instruction label.
    vorla::WidgetId drill_view(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings,
                               bool waiting);
    // The recognition quiz under `parent`; asks a question first when none is pending and
    // remembers its clock label. Answers the last widget it added.
    vorla::WidgetId recognition_view(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);
    // The case selection under `parent`; answers its card.
    vorla::WidgetId case_selection_view(vorla::Ui& ui, vorla::WidgetId parent,
                                        AppBindings& bindings) const;
    // Whether the clock moves on its own, so that the app keeps asking for frames.
    bool clock_runs() const;
    // Rewrites the remembered clock label for the Ui's instant, touching only what differs;
    // nothing once it is gone. A rebuild hands the label only a text that differs from its
    // last build, so this is what brings it to a new attempt, whether the clock runs or not.
    void update_clock(vorla::Ui& ui) const;

    // --- Options (trainer_page.cpp) ---

    // The settings file's trainer record, applied in order; the first refused text is the
    // answer and leaves the later keys unapplied.
    std::expected<void, std::string> apply_settings(const TrainerSettings& settings,
                                                    const std::optional<CubieCube>& state);
    TrainerSettings settings() const;
    // The option controls', the select's, the table's and the chart's events of the pass;
    // whether anything changed, so that the page needs a rebuild.
    bool take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                     const std::optional<CubieCube>& state);
    void handle(const TrainerAction& action, const std::optional<CubieCube>& state,
                std::optional<std::string_view> device, Instant now);

    // --- Side column and case view (cases_panel.cpp, quiz_summary.cpp, drill_summary.cpp,
    // case_view.cpp) ---

    // The options and the summary of the quiz or the drills under `parent`. Changes nothing
    // of the page but the widget ids its controls keep.
    void cases_panel(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);
    // Every case's figures in one table, slowest first, and the shown case's details and
    // chart, remade only when what they show changed (refresh_case_view).
    void case_view(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);

    // --- Attempts (trainer_attempts.cpp) ---

    void ensure_attempt(const std::optional<CubieCube>& state, bool now_linked);
    void restart_attempt(const std::optional<CubieCube>& state);
    // A turn of the followed cube with the state after it; true when it finished a drill.
    bool on_turn(Move move, std::optional<std::uint32_t> cube_time, std::optional<Instant> instant,
                 const CubieCube& after, std::optional<std::string_view> device);
    void on_escape(const std::optional<CubieCube>& state, std::optional<std::string_view> device);
    void on_space_down(Instant now);
    void on_space_up(Instant now);
    void on_key_down(Instant now);

  private:
    // Tests and benchmarks set up a case through it (app/tests/trainer_page_probe.hpp).
    friend struct TrainerPageProbe;

    // --- The page's own steps, which only its operations take (tests through the probe) ---

    // What the clock shows at `now` in the Ui's theme.
    TrainerClock clock_text(Instant now, const vorla::Ui& ui) const;
    // The line under the clock: what to do next in the attempt's state.
    std::string instruction(bool waiting) const;
    void set_cross_face(Face face, const std::optional<CubieCube>& state);
    // Loads the set aside and swaps it in; on failure the old set stays whole and `error`
    // holds the store's text. The attempt restarts either way.
    void change_set(CaseKind kind, const std::optional<CubieCube>& state);
    // The cases of `cases` that belong to the set, in canonical order, stored as its selection.
    void save_selection(const std::vector<Case>& cases, const std::optional<CubieCube>& state);
    // "Slowest 10".
    void select_slowest(const std::optional<CubieCube>& state);
    // The timer inspects only for crosses with 15 s inspection chosen.
    bool key_inspection() const { return set_ == CaseKind::Cross && !free_inspection_; }
    // Settles `shown_case` and remakes the table rows and the chart only when the set, the
    // number of drills or the shown case differ from what `chart_key` says they show.
    CaseViewRefresh refresh_case_view();
    void start_drill(const std::optional<CubieCube>& state);
    // The answers as attempts of their asked case: a right one timed by its answer time, a
    // wrong one skipped. What "Focus on slow" weighs questions by.
    CaseStats recognition_stats() const;
    // Asks a question unless one is pending; nothing with an empty selection.
    void next_question(Instant now);
    void answer(const Case& named, Instant now);
    void skip(const std::optional<CubieCube>& state, std::optional<std::string_view> device);
    void finish_key_drill(const Solve& timed);
    void record_drill(DrillResult result, std::optional<std::string_view> device);

    TableState cases_table_;
    ChartState attempts_chart_;
    std::optional<KeyDrill> key_drill_;
    std::vector<StoredDrill> drills_;  // the set's, oldest first
    std::vector<Case> selection_;      // canonical order, no repeats
    std::vector<StoredRecognition> recognitions_;  // the set's, oldest first
    SegmentedState set_control_;
    vorla::SelectView cross_color_select_;
    SegmentedState order_control_;
    SegmentedState cube_control_;
    SegmentedState mode_control_;
    SegmentedState inspection_control_;
    std::optional<Drill> drill_;
    std::optional<DrillResult> last_drill_;
    std::optional<Moves> solution_;  // the previous cross case's optimal cross solution
    std::optional<std::string> error_;
    std::optional<Question> question_;
    Store store_;
    std::optional<Case> shown_case_;
    std::optional<QuizAnswer> last_answer_;
    ChartKey chart_key_;
    CaseStats case_stats_;
    std::unordered_map<Case, double> case_times_;
    Rng rng_;
    vorla::WidgetId clock_;
    bool focus_slow_ = false;
    bool linked_ = false;
    bool keyboard_cube_ = false;
    bool recognize_ = false;
    bool free_inspection_ = false;
    CaseKind set_ = CaseKind::Pll;
    TrainerPanel panel_ = TrainerPanel::Run;
    Face cross_face_ = Face::U;
    TrainerSources sources_;

    TrainerPage(Store opened, TrainerSources given);
    CubeSolver& solver() const;
    // The last attempt's total as the clock writes it, "0.00" without one.
    std::string last_total_text() const;
    std::int64_t now_ms() const;
    // The side column's summary under its options: the recognition quiz's or the drills'.
    void quiz_summary(vorla::Ui& ui, vorla::WidgetId parent) const;
    void drill_summary(vorla::Ui& ui, vorla::WidgetId parent) const;
};

}  // namespace tarvolen
