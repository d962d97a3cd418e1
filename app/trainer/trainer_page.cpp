/*
 * Holds the Trainer page's state changes: opening the store, loading a case set, applying
 * settings, and turning widget events and actions into new state. Data for a set comes through
 * load_set, which fills a separate LoadedSet, so the page's fields are overwritten only after
 * every store read has worked. Changes to the set, cross face, mode or cube kind end in
 * restart_attempt, while edits to the selection go through save_selection, which restarts only
 * when the current case is no longer chosen. Store failures after opening go to error_ and the
 * page carries on. A page from open has data but no attempt until enter is called.
 */
#include "app/trainer/trainer_page.hpp"

#include <algorithm>
#include <utility>

#include "analysis/cfop_summary.hpp"
#include "analysis/reconstruction.hpp"
#include "app/trainer/case_attempts_chart.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

// Only the size is read in this file: it bounds a segment index before the set is changed. The
// texts on the control are the ones in set_segments, so the two lists must keep the same length
// and order.
constexpr std::array<std::string_view, 3> set_labels = {"Cross", "OLL", "PLL"};

// The state starts with `built` empty, so a control remade through here reports no choices until a
// view builds it again.
SegmentedState segments(std::vector<std::string> labels, std::size_t chosen, std::string label) {
    SegmentedState state{vorla::SegmentedControl(std::move(labels), chosen), std::nullopt};
    state.control.label = std::move(label);
    return state;
}

// The enumerator's value is used as the segment index, and take_events casts the index back.
// CaseKind must therefore be numbered in label order, with Cross first.
SegmentedState set_segments(CaseKind kind) {
    return segments({"Cross", "OLL", "PLL"}, static_cast<std::size_t>(kind), "Case set");
}
// The bool becomes the index, false 0 and true 1, and take_events reads it back with `index == 1`.
// Swapping the labels here or in the three functions below would invert the option.
SegmentedState order_segments(bool focus_slow) {
    return segments({"Random", "Focus on slow"}, focus_slow, "Order");
}
SegmentedState cube_segments(bool keyboard_cube) {
    return segments({"Plain cube", "Keyboard cube"}, keyboard_cube, "Without a smart cube");
}
SegmentedState mode_segments(bool recognize) {
    return segments({"Solve", "Recognize"}, recognize, "Trainer mode");
}
SegmentedState inspection_segments(bool free_inspection) {
    return segments({"15 s", "Free"}, free_inspection, "Inspection");
}

vorla::SelectView cross_select(Face face) {
    vorla::SelectView view;
    view.select.options.assign(cross_color_names.begin(), cross_color_names.end());
    view.select.selected = cross_color_option(face);
    return view;
}

vorla::Table case_table() {
    return vorla::Table({{"Case", 64}, {"Group", 172}, {"Tries", 64}, {"Mean", 70},
                         {"Best", 70}, {"Last", 70}, {"Skips", 72}, {"Look", 64}},
                        24);
}

// The indices of the segments chosen during the pass; nothing before the first build.
std::vector<std::size_t> chosen_segments(vorla::Ui& ui, SegmentedState& state,
                                         std::span<const vorla::UiEvent> events) {
    // Choices are gathered first and acted on by the caller afterwards, because acting can replace
    // the very control being asked, as the mode choice does with mode_control_.
    std::vector<std::size_t> chosen;
    if (!state.built) return chosen;
    for (const vorla::UiEvent& event : events) {
        const auto change = state.control.handle_event(ui, *state.built, event);
        if (change && change->kind == vorla::SegmentedChange::selected)
            chosen.push_back(change->index);
    }
    return chosen;
}

// One set's data, read in full before it replaces the page's.
struct LoadedSet {
    std::vector<StoredDrill> drills;
    std::vector<StoredRecognition> recognitions;
    std::vector<Case> selection;
    CaseStats stats;
};

// Returns at the first failing read and touches nothing of the page, which lets change_set keep
// the old set. The statistics are not stored; they are rebuilt here from the drills, skipped ones
// included.
StoreResult<LoadedSet> load_set(Store& store, CaseKind kind) {
    LoadedSet loaded;
    auto drills = store.drills(kind);
    if (!drills) return std::unexpected(std::move(drills.error()));
    loaded.drills = std::move(*drills);
    auto recognitions = store.recognitions(kind);
    if (!recognitions) return std::unexpected(std::move(recognitions.error()));
    loaded.recognitions = std::move(*recognitions);
    for (const StoredDrill& d : loaded.drills)
        loaded.stats[d.drill_case].add(
            DrillResult{d.moves, d.recognition_ms, d.execution_ms, d.drill_case, d.skipped});
    auto stored = store.drill_selection(kind);
    if (!stored) return std::unexpected(std::move(stored.error()));
    // No stored selection and a stored empty one are different: the first gives the default cases,
    // the second stays empty because the user cleared it.
    if (!*stored) {
        loaded.selection = default_cases(kind);
    } else {
        // Walking all_cases and not the stored list gives canonical order, lists each case once,
        // and drops stored cases the set does not have.
        for (const Case& c : all_cases(kind))
            if (std::ranges::find(**stored, c) != (*stored)->end()) loaded.selection.push_back(c);
    }
    return loaded;
}

// The drills are held oldest first, so the last element is the latest attempt.
std::optional<DrillResult> last_result(const std::vector<StoredDrill>& drills) {
    if (drills.empty()) return std::nullopt;
    const StoredDrill& d = drills.back();
    return DrillResult{d.moves, d.recognition_ms, d.execution_ms, d.drill_case, d.skipped};
}

std::optional<QuizAnswer> last_quiz_answer(const std::vector<StoredRecognition>& answers) {
    if (answers.empty()) return std::nullopt;
    const StoredRecognition& r = answers.back();
    return QuizAnswer{r.shown, r.answer, r.time_ms};
}

}  // namespace

TrainerSources TrainerSources::system() {
    return TrainerSources{system_wall_clock(), nullptr, std::nullopt};
}

// The index also fits cross_color_names, since both arrays share one order: Face::F gives 2, which
// is "Green". A face missing from the list would give 6, one past the end.
std::size_t cross_color_option(Face face) {
    const auto at = std::ranges::find(cross_color_faces, face);
    return static_cast<std::size_t>(at - cross_color_faces.begin());
}

Face most_used_cross_face(std::span<const Reconstruction* const> solves) {
    std::array<std::size_t, Face::count> counts{};
    for (const Reconstruction* r : solves)
        ++counts[r->cross_face.index];
    // Walked so that a tie goes to the face walked later: White last of all.
    constexpr std::array<Face, 6> tie_order = {Face::D, Face::F, Face::B, Face::R, Face::L, Face::U};
    Face best = Face::U;
    std::size_t most = 0;
    for (Face face : tie_order) {
        // The `>=` lets a later face take over on equal counts. With Yellow (D) and White (U) both
        // at 3, D sets `most` to 3 and U, walked last, replaces it. Without solves every count is
        // 0, each face passes in turn, and U remains.
        if (counts[face.index] >= most) {
            most = counts[face.index];
            best = face;
        }
    }
    return best;
}

std::unordered_map<Case, double> case_times_of(std::span<const Reconstruction* const> solves) {
    std::unordered_map<Case, double> times;
    const auto add = [&](CaseKind kind, const std::vector<CaseRow>& rows) {
        // A row whose name does not parse as a case of the kind is left out, so the map holds real
        // cases only.
        for (const CaseRow& row : rows)
            if (auto c = Case::parse(kind, row.name)) times[*c] = row.mean_time_ms;
    };
    add(CaseKind::Oll, oll_case_times(solves));
    add(CaseKind::Pll, pll_case_times(solves));
    return times;
}

TrainerPage::TrainerPage(TrainerPage&&) noexcept = default;
TrainerPage& TrainerPage::operator=(TrainerPage&&) noexcept = default;
TrainerPage::~TrainerPage() = default;

// The controls' starting choices repeat the default values of set_, cross_face_ and the four
// option flags in the class, and must change together with them. rng_ is declared before sources_,
// so it reads the seed before `given` is moved.
TrainerPage::TrainerPage(Store opened, TrainerSources given)
    : cases_table_{case_table(), std::nullopt},
      attempts_chart_{case_attempts_chart({}), std::nullopt},
      set_control_(set_segments(CaseKind::Pll)),
      cross_color_select_(cross_select(Face::U)),
      order_control_(order_segments(false)),
      cube_control_(cube_segments(false)),
      mode_control_(mode_segments(false)),
      inspection_control_(inspection_segments(false)),
      store_(std::move(opened)),
      rng_(given.seed ? Rng{*given.seed} : Rng::from_random_device()),
      sources_(std::move(given)) {}

std::expected<TrainerPage, StoreError> TrainerPage::open(std::string_view path,
                                                         TrainerSources sources) {
    auto store = Store::open(path);
    if (!store) return std::unexpected(std::move(store.error()));
    TrainerPage page(std::move(*store), std::move(sources));
    // set_ still has its default here, so the loaded data matches what set_control_ already shows.
    auto loaded = load_set(page.store_, page.set_);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    page.drills_ = std::move(loaded->drills);
    page.recognitions_ = std::move(loaded->recognitions);
    page.selection_ = std::move(loaded->selection);
    page.case_stats_ = std::move(loaded->stats);
    page.last_drill_ = last_result(page.drills_);
    page.last_answer_ = last_quiz_answer(page.recognitions_);
    return page;
}

// The case times are a snapshot taken at this call; select_slowest falls back on them while the
// page's own drills cover too few cases.
void TrainerPage::first_entry(std::span<const Reconstruction* const> solves,
                              bool settings_named_cross, const std::optional<CubieCube>& state) {
    if (!settings_named_cross) set_cross_face(most_used_cross_face(solves), state);
    case_times_ = case_times_of(solves);
}

// Only ensure_attempt is told whether a cube is linked, so it goes before the restart, which takes
// just the state.
void TrainerPage::enter(const std::optional<CubieCube>& state, bool now_linked) {
    ensure_attempt(state, now_linked);
    restart_attempt(state);
}

CubeSolver& TrainerPage::solver() const {
    return sources_.solver ? *sources_.solver : default_solver();
}

std::int64_t TrainerPage::now_ms() const {
    return millis_since_1970(sources_.wall_clock());
}

std::expected<void, std::string> TrainerPage::apply_settings(const TrainerSettings& settings,
                                                             const std::optional<CubieCube>& state) {
    if (settings.set) {
        std::optional<CaseKind> kind;
        // The spellings must match what case_kind_text gives, since settings() writes the set with
        // it and a text that differs is refused on the next read.
        if (*settings.set == "cross") kind = CaseKind::Cross;
        if (*settings.set == "oll") kind = CaseKind::Oll;
        if (*settings.set == "pll") kind = CaseKind::Pll;
        if (!kind) return std::unexpected("unknown case set " + *settings.set + " in the settings");
        // A store failure inside change_set is not a refusal: its text goes to error_, the control
        // returns to the set still loaded, and the remaining settings are applied.
        set_control_ = set_segments(*kind);
        change_set(*kind, state);
    }
    if (settings.cross) {
        // The length is tested first because front() on an empty string is undefined. "D" can name
        // a face, while "" and "DD" are refused.
        const std::optional<Face> face =
            settings.cross->size() == 1 ? Face::from_letter(settings.cross->front()) : std::nullopt;
        if (!face) return std::unexpected("unknown cross color " + *settings.cross + " in the settings");
        set_cross_face(*face, state);
    }
    // Setting the flags restarts nothing, so an attempt begun above keeps going until the next
    // restart_attempt, which enter makes on each call.
    focus_slow_ = settings.focus_slow;
    keyboard_cube_ = settings.keyboard_cube;
    recognize_ = settings.recognize;
    free_inspection_ = settings.free_inspection;
    order_control_ = order_segments(focus_slow_);
    cube_control_ = cube_segments(keyboard_cube_);
    mode_control_ = mode_segments(recognize_);
    inspection_control_ = inspection_segments(free_inspection_);
    return {};
}

// The inverse of apply_settings. The cross is written as exactly one letter because that is the
// only length accepted there.
TrainerSettings TrainerPage::settings() const {
    return TrainerSettings{std::string(case_kind_text(set_)), std::string(1, cross_face_.letter()),
                           focus_slow_, keyboard_cube_, recognize_, free_inspection_};
}

void TrainerPage::set_cross_face(Face face, const std::optional<CubieCube>& state) {
    cross_face_ = face;
    cross_color_select_ = cross_select(face);
    restart_attempt(state);
}

void TrainerPage::change_set(CaseKind kind, const std::optional<CubieCube>& state) {
    // A failed load leaves set_ and its data as they were, so they still belong together.
    auto loaded = load_set(store_, kind);
    if (loaded) {
        set_ = kind;
        drills_ = std::move(loaded->drills);
        recognitions_ = std::move(loaded->recognitions);
        selection_ = std::move(loaded->selection);
        case_stats_ = std::move(loaded->stats);
        last_drill_ = last_result(drills_);
        last_answer_ = last_quiz_answer(recognitions_);
        // The solution belongs to a case of the set being left. shown_case_ is not touched here;
        // refresh_case_view settles it for the new set.
        solution_.reset();
    } else {
        error_ = loaded.error().format();
    }
    // The control follows the set that is loaded, also when it was clicked to another.
    set_control_.control.select(static_cast<std::size_t>(set_));
    restart_attempt(state);
}

bool TrainerPage::take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                              const std::optional<CubieCube>& state) {
    bool changed = false;
    for (std::size_t index : chosen_segments(ui, set_control_, events)) {
        changed = true;
        const auto kind = static_cast<CaseKind>(index);
        // Choosing the set already loaded asks for a rebuild but does not reload, so the attempt
        // under way survives. The index is checked before the cast value is used.
        if (index < set_labels.size() && kind != set_) change_set(kind, state);
    }
    for (const vorla::SelectChange& change : cross_color_select_.take_changes(ui, events)) {
        changed = true;
        // Other kinds of change leave the face alone but have already marked the page for a
        // rebuild.
        if (change.kind != vorla::SelectChange::selected || change.index >= cross_color_faces.size())
            continue;
        // Assigned directly, because set_cross_face would replace cross_color_select_ with a fresh
        // one in the middle of handling its changes.
        cross_face_ = cross_color_faces[change.index];
        restart_attempt(state);
    }
    const auto* table_widgets = cases_table_.built ? &*cases_table_.built : nullptr;
    for (const vorla::TableEvent& event : cases_table_.table.take_events(table_widgets, ui, events)) {
        changed = true;
        // The row number is read as an index into all_cases(set_), not as a position on screen, so
        // the table's rows must carry that index however they are sorted. Row 3 shows cases[3]; a
        // row past the end is ignored.
        std::optional<std::uint64_t> row;
        if (const auto* selected = event.get<vorla::TableEvent::Selected>()) row = selected->row;
        if (const auto* activated = event.get<vorla::TableEvent::Activated>()) row = activated->row;
        const std::vector<Case> cases = all_cases(set_);
        if (row && *row < cases.size()) shown_case_ = cases[*row];
    }
    if (attempts_chart_.built) {
        for (const vorla::UiEvent& event : events) {
            // Only an answer other than NotMine counts as a change, so events meant for other
            // widgets do not cause a rebuild through the chart.
            const vorla::ChartEvent answer =
                attempts_chart_.chart.handle_event(ui, *attempts_chart_.built, event);
            if (!std::holds_alternative<vorla::ChartEvent::NotMine>(answer.value)) changed = true;
        }
    }
    for (std::size_t index : chosen_segments(ui, mode_control_, events)) {
        changed = true;
        recognize_ = index == 1;
        mode_control_ = mode_segments(recognize_);
        restart_attempt(state);
    }
    for (std::size_t index : chosen_segments(ui, inspection_control_, events)) {
        changed = true;
        free_inspection_ = index == 1;
        // The running timer is given the new rule without a restart. For OLL and PLL
        // key_inspection() is false whichever segment is chosen, so the choice matters only for
        // crosses.
        if (key_drill_) key_drill_->timer.set_inspection(key_inspection());
    }
    for (std::size_t index : chosen_segments(ui, cube_control_, events)) {
        changed = true;
        keyboard_cube_ = index == 1;
        restart_attempt(state);
    }
    for (std::size_t index : chosen_segments(ui, order_control_, events)) {
        changed = true;
        // Only the flag is stored; the attempt under way is left alone.
        focus_slow_ = index == 1;
    }
    return changed;
}

// Dispatches one action by its type. Only a skip uses `device` and only an answer uses `now`.
void TrainerPage::handle(const TrainerAction& action, const std::optional<CubieCube>& state,
                         std::optional<std::string_view> device, Instant now) {
    namespace act = trainer_action;
    if (std::holds_alternative<act::Skip>(action)) {
        // The question is dropped without being recorded, and recognition_view asks another when
        // it finds none pending.
        if (recognition_mode())
            question_.reset();
        else
            skip(state, device);
    } else if (const auto* show = std::get_if<act::ShowPanel>(&action)) {
        panel_ = show->panel;
    } else if (const auto* toggle = std::get_if<act::ToggleCase>(&action)) {
        if (toggle->which.kind != set_) return;
        // Edits work on a copy, because save_selection clears selection_ before it reads its
        // argument; passing selection_ itself would lose every case.
        std::vector<Case> cases = selection_;
        if (const auto at = std::ranges::find(cases, toggle->which); at != cases.end())
            cases.erase(at);
        else
            cases.push_back(toggle->which);
        save_selection(cases, state);
    } else if (const auto* group = std::get_if<act::SelectGroup>(&action)) {
        std::vector<CaseGroup> groups = case_groups(set_);
        if (group->group >= groups.size()) return;
        const std::vector<Case>& members = groups[group->group].cases;
        std::vector<Case> cases;
        // Members of the group are removed first and added back only when it is switched on, so
        // none appears twice. With A, B and X selected and a group of A, B and C, on gives X, A,
        // B, C and off gives X. save_selection restores the canonical order.
        for (const Case& c : selection_)
            if (std::ranges::find(members, c) == members.end()) cases.push_back(c);
        if (group->on) cases.insert(cases.end(), members.begin(), members.end());
        save_selection(cases, state);
    } else if (const auto* all = std::get_if<act::SelectAll>(&action)) {
        save_selection(all->all ? all_cases(set_) : std::vector<Case>{}, state);
    } else if (std::holds_alternative<act::SelectSlowest>(action)) {
        select_slowest(state);
    } else if (const auto* answered = std::get_if<act::Answer>(&action)) {
        answer(answered->which, now);
    }
}

// `cases` may come in any order, but must not refer to selection_ itself, which is emptied first.
void TrainerPage::save_selection(const std::vector<Case>& cases,
                                 const std::optional<CubieCube>& state) {
    selection_.clear();
    for (const Case& c : all_cases(set_))
        if (std::ranges::find(cases, c) != cases.end()) selection_.push_back(c);
    // A failed save leaves the new selection in force for this run; only the stored one is out of
    // date.
    if (auto saved = store_.save_drill_selection(set_, selection_); !saved)
        error_ = "the chosen cases could not be saved: " + saved.error().format();
    std::optional<Case> current;
    if (drill_)
        current = drill_->setup.drill_case;
    else if (key_drill_)
        current = key_drill_->setup.drill_case;
    // Removing some other case does not interrupt the user. Without a drill of either kind, as
    // when a question is pending, `current` is empty and the attempt restarts.
    if (current && std::ranges::find(selection_, *current) != selection_.end()) return;
    restart_attempt(state);
}

void TrainerPage::select_slowest(const std::optional<CubieCube>& state) {
    const std::vector<Case> cases = all_cases(set_);
    std::vector<std::pair<double, Case>> ranked;
    for (const Case& c : cases)
        if (auto mean = case_mean_time(case_stats_, c)) ranked.emplace_back(*mean, c);
    // The page's own drills are used only when at least ten cases have a mean. With nine, all nine
    // are discarded and the ranking comes from the analysed solves alone, so the two sources are
    // not mixed.
    if (ranked.size() < 10) {
        ranked.clear();
        for (const Case& c : cases)
            if (const auto at = case_times_.find(c); at != case_times_.end())
                ranked.emplace_back(at->second, c);
    }
    // Slowest first: means of 2100, 3400 and 2800 become 3400, 2800, 2100. The stable sort keeps
    // cases with equal means in canonical order, so the cut at ten is repeatable.
    std::ranges::stable_sort(ranked, [](const auto& a, const auto& b) { return a.first > b.first; });
    if (ranked.size() > 10) ranked.resize(10);
    // With no times from either source the present selection is kept, since saving an empty list
    // would clear it.
    if (ranked.empty()) {
        error_ = "no " + std::string(case_kind_label(set_)) + " times yet to find the slowest cases";
        return;
    }
    std::vector<Case> slowest;
    // The ranking only decides membership; save_selection puts the cases back in canonical order.
    for (const auto& [figure, c] : ranked)
        slowest.push_back(c);
    save_selection(slowest, state);
}

}  // namespace tarvolen
