#include "app/trainer/trainer_page.hpp"

#include <algorithm>
#include <utility>

#include "analysis/cfop_summary.hpp"
#include "analysis/reconstruction.hpp"
#include "app/trainer/case_attempts_chart.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

constexpr std::array<std::string_view, 3> set_labels = {"Cross", "OLL", "PLL"};

SegmentedState segments(std::vector<std::string> labels, std::size_t chosen, std::string label) {
    SegmentedState state{vorla::SegmentedControl(std::move(labels), chosen), std::nullopt};
    state.control.label = std::move(label);
    return state;
}

SegmentedState set_segments(CaseKind kind) {
    return segments({"Cross", "OLL", "PLL"}, static_cast<std::size_t>(kind), "Case set");
}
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
    if (!*stored) {
        loaded.selection = default_cases(kind);
    } else {
        for (const Case& c : all_cases(kind))
            if (std::ranges::find(**stored, c) != (*stored)->end()) loaded.selection.push_back(c);
    }
    return loaded;
}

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

TrainerPage::TrainerPage(Store opened, TrainerSources given)
    : cases_table{case_table(), std::nullopt},
      attempts_chart{case_attempts_chart({}), std::nullopt},
      set_control(set_segments(CaseKind::Pll)),
      cross_color_select(cross_select(Face::U)),
      order_control(order_segments(false)),
      cube_control(cube_segments(false)),
      mode_control(mode_segments(false)),
      inspection_control(inspection_segments(false)),
      store(std::move(opened)),
      rng(given.seed ? Rng{*given.seed} : Rng::from_random_device()),
      sources(std::move(given)) {}

std::expected<TrainerPage, StoreError> TrainerPage::open(std::string_view path,
                                                         TrainerSources sources) {
    auto store = Store::open(path);
    if (!store) return std::unexpected(std::move(store.error()));
    TrainerPage page(std::move(*store), std::move(sources));
    auto loaded = load_set(page.store, page.set);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    page.drills = std::move(loaded->drills);
    page.recognitions = std::move(loaded->recognitions);
    page.selection = std::move(loaded->selection);
    page.case_stats = std::move(loaded->stats);
    page.last_drill = last_result(page.drills);
    page.last_answer = last_quiz_answer(page.recognitions);
    return page;
}

void TrainerPage::first_entry(std::span<const Reconstruction* const> solves,
                              bool settings_named_cross, const std::optional<CubieCube>& state) {
    if (!settings_named_cross) set_cross_face(most_used_cross_face(solves), state);
    case_times = case_times_of(solves);
}

void TrainerPage::enter(const std::optional<CubieCube>& state, bool now_linked) {
    ensure_attempt(state, now_linked);
    restart_attempt(state);
}

CubeSolver& TrainerPage::solver() const {
    return sources.solver ? *sources.solver : default_solver();
}

std::int64_t TrainerPage::now_ms() const {
    return millis_since_1970(sources.wall_clock());
}

std::expected<void, std::string> TrainerPage::apply_settings(const TrainerSettings& settings,
                                                             const std::optional<CubieCube>& state) {
    if (settings.set) {
        std::optional<CaseKind> kind;
        if (*settings.set == "cross") kind = CaseKind::Cross;
        if (*settings.set == "oll") kind = CaseKind::Oll;
        if (*settings.set == "pll") kind = CaseKind::Pll;
        if (!kind) return std::unexpected("unknown case set " + *settings.set + " in the settings");
        set_control = set_segments(*kind);
        change_set(*kind, state);
    }
    if (settings.cross) {
        const std::optional<Face> face =
            settings.cross->size() == 1 ? Face::from_letter(settings.cross->front()) : std::nullopt;
        if (!face) return std::unexpected("unknown cross color " + *settings.cross + " in the settings");
        set_cross_face(*face, state);
    }
    focus_slow = settings.focus_slow;
    keyboard_cube = settings.keyboard_cube;
    recognize = settings.recognize;
    free_inspection = settings.free_inspection;
    order_control = order_segments(focus_slow);
    cube_control = cube_segments(keyboard_cube);
    mode_control = mode_segments(recognize);
    inspection_control = inspection_segments(free_inspection);
    return {};
}

TrainerSettings TrainerPage::settings() const {
    return TrainerSettings{std::string(case_kind_text(set)), std::string(1, cross_face.letter()),
                           focus_slow, keyboard_cube, recognize, free_inspection};
}

void TrainerPage::set_cross_face(Face face, const std::optional<CubieCube>& state) {
    cross_face = face;
    cross_color_select = cross_select(face);
    restart_attempt(state);
}

void TrainerPage::change_set(CaseKind kind, const std::optional<CubieCube>& state) {
    auto loaded = load_set(store, kind);
    if (loaded) {
        set = kind;
        drills = std::move(loaded->drills);
        recognitions = std::move(loaded->recognitions);
        selection = std::move(loaded->selection);
        case_stats = std::move(loaded->stats);
        last_drill = last_result(drills);
        last_answer = last_quiz_answer(recognitions);
        solution.reset();
    } else {
        error = loaded.error().format();
    }
    // The control follows the set that is loaded, also when it was clicked to another.
    set_control.control.select(static_cast<std::size_t>(set));
    restart_attempt(state);
}

bool TrainerPage::take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                              const std::optional<CubieCube>& state) {
    bool changed = false;
    for (std::size_t index : chosen_segments(ui, set_control, events)) {
        changed = true;
        const auto kind = static_cast<CaseKind>(index);
        if (index < set_labels.size() && kind != set) change_set(kind, state);
    }
    for (const vorla::SelectChange& change : cross_color_select.take_changes(ui, events)) {
        changed = true;
        if (change.kind != vorla::SelectChange::selected || change.index >= cross_color_faces.size())
            continue;
        cross_face = cross_color_faces[change.index];
        restart_attempt(state);
    }
    const auto* table_widgets = cases_table.built ? &*cases_table.built : nullptr;
    for (const vorla::TableEvent& event : cases_table.table.take_events(table_widgets, ui, events)) {
        changed = true;
        std::optional<std::uint64_t> row;
        if (const auto* selected = event.get<vorla::TableEvent::Selected>()) row = selected->row;
        if (const auto* activated = event.get<vorla::TableEvent::Activated>()) row = activated->row;
        const std::vector<Case> cases = all_cases(set);
        if (row && *row < cases.size()) shown_case = cases[*row];
    }
    if (attempts_chart.built) {
        for (const vorla::UiEvent& event : events) {
            const vorla::ChartEvent answer =
                attempts_chart.chart.handle_event(ui, *attempts_chart.built, event);
            if (!std::holds_alternative<vorla::ChartEvent::NotMine>(answer.value)) changed = true;
        }
    }
    for (std::size_t index : chosen_segments(ui, mode_control, events)) {
        changed = true;
        recognize = index == 1;
        mode_control = mode_segments(recognize);
        restart_attempt(state);
    }
    for (std::size_t index : chosen_segments(ui, inspection_control, events)) {
        changed = true;
        free_inspection = index == 1;
        if (key_drill) key_drill->timer.set_inspection(key_inspection());
    }
    for (std::size_t index : chosen_segments(ui, cube_control, events)) {
        changed = true;
        keyboard_cube = index == 1;
        restart_attempt(state);
    }
    for (std::size_t index : chosen_segments(ui, order_control, events)) {
        changed = true;
        focus_slow = index == 1;
    }
    return changed;
}

void TrainerPage::handle(const TrainerAction& action, const std::optional<CubieCube>& state,
                         std::optional<std::string_view> device, Instant now) {
    namespace act = trainer_action;
    if (std::holds_alternative<act::Skip>(action)) {
        if (recognition_mode())
            question.reset();
        else
            skip(state, device);
    } else if (const auto* show = std::get_if<act::ShowPanel>(&action)) {
        panel = show->panel;
    } else if (const auto* toggle = std::get_if<act::ToggleCase>(&action)) {
        if (toggle->which.kind != set) return;
        std::vector<Case> cases = selection;
        if (const auto at = std::ranges::find(cases, toggle->which); at != cases.end())
            cases.erase(at);
        else
            cases.push_back(toggle->which);
        save_selection(cases, state);
    } else if (const auto* group = std::get_if<act::SelectGroup>(&action)) {
        std::vector<CaseGroup> groups = case_groups(set);
        if (group->group >= groups.size()) return;
        const std::vector<Case>& members = groups[group->group].cases;
        std::vector<Case> cases;
        for (const Case& c : selection)
            if (std::ranges::find(members, c) == members.end()) cases.push_back(c);
        if (group->on) cases.insert(cases.end(), members.begin(), members.end());
        save_selection(cases, state);
    } else if (const auto* all = std::get_if<act::SelectAll>(&action)) {
        save_selection(all->all ? all_cases(set) : std::vector<Case>{}, state);
    } else if (std::holds_alternative<act::SelectSlowest>(action)) {
        select_slowest(state);
    } else if (const auto* answered = std::get_if<act::Answer>(&action)) {
        answer(answered->which, now);
    }
}

void TrainerPage::save_selection(const std::vector<Case>& cases,
                                 const std::optional<CubieCube>& state) {
    selection.clear();
    for (const Case& c : all_cases(set))
        if (std::ranges::find(cases, c) != cases.end()) selection.push_back(c);
    if (auto saved = store.save_drill_selection(set, selection); !saved)
        error = "the chosen cases could not be saved: " + saved.error().format();
    std::optional<Case> current;
    if (drill)
        current = drill->setup.drill_case;
    else if (key_drill)
        current = key_drill->setup.drill_case;
    if (current && std::ranges::find(selection, *current) != selection.end()) return;
    restart_attempt(state);
}

void TrainerPage::select_slowest(const std::optional<CubieCube>& state) {
    const std::vector<Case> cases = all_cases(set);
    std::vector<std::pair<double, Case>> ranked;
    for (const Case& c : cases)
        if (auto mean = case_mean_time(case_stats, c)) ranked.emplace_back(*mean, c);
    if (ranked.size() < 10) {
        ranked.clear();
        for (const Case& c : cases)
            if (const auto at = case_times.find(c); at != case_times.end())
                ranked.emplace_back(at->second, c);
    }
    std::ranges::stable_sort(ranked, [](const auto& a, const auto& b) { return a.first > b.first; });
    if (ranked.size() > 10) ranked.resize(10);
    if (ranked.empty()) {
        error = "no " + std::string(case_kind_label(set)) + " times yet to find the slowest cases";
        return;
    }
    std::vector<Case> slowest;
    for (const auto& [figure, c] : ranked)
        slowest.push_back(c);
    save_selection(slowest, state);
}

}  // namespace tarvolen
