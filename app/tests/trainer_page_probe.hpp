#pragma once
// TrainerPageProbe: how tests and benchmarks set up and read a Trainer page case that its
// own operations would take long or a real cube to reach (a drill part-way through, a stored
// failure, an option chosen without clicking its control). It hands out the page's fields as
// they are, and its own steps (a set loaded, a drill recorded, a question asked without the
// quiz view); nothing in the program uses it.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/trainer/trainer_page.hpp"

namespace tarvolen {

struct TrainerPageProbe {
    TrainerPage& page;

    TableState& cases_table() { return page.cases_table_; }
    ChartState& attempts_chart() { return page.attempts_chart_; }
    std::optional<KeyDrill>& key_drill() { return page.key_drill_; }
    std::vector<StoredDrill>& drills() { return page.drills_; }
    std::vector<Case>& selection() { return page.selection_; }
    std::vector<StoredRecognition>& recognitions() { return page.recognitions_; }
    SegmentedState& set_control() { return page.set_control_; }
    vorla::SelectView& cross_color_select() { return page.cross_color_select_; }
    SegmentedState& order_control() { return page.order_control_; }
    SegmentedState& cube_control() { return page.cube_control_; }
    SegmentedState& mode_control() { return page.mode_control_; }
    SegmentedState& inspection_control() { return page.inspection_control_; }
    std::optional<Drill>& drill() { return page.drill_; }
    std::optional<DrillResult>& last_drill() { return page.last_drill_; }
    std::optional<Moves>& solution() { return page.solution_; }
    std::optional<std::string>& error() { return page.error_; }
    std::optional<Question>& question() { return page.question_; }
    Store& store() { return page.store_; }
    std::optional<Case>& shown_case() { return page.shown_case_; }
    std::optional<QuizAnswer>& last_answer() { return page.last_answer_; }
    ChartKey& chart_key() { return page.chart_key_; }
    CaseStats& case_stats() { return page.case_stats_; }
    std::unordered_map<Case, double>& case_times() { return page.case_times_; }
    vorla::WidgetId& clock() { return page.clock_; }
    bool& focus_slow() { return page.focus_slow_; }
    bool& linked() { return page.linked_; }
    bool& keyboard_cube() { return page.keyboard_cube_; }
    bool& recognize() { return page.recognize_; }
    bool& free_inspection() { return page.free_inspection_; }
    CaseKind& set() { return page.set_; }
    TrainerPanel& panel() { return page.panel_; }

    // The page's own steps, which only its operations take in the program.
    TrainerClock clock_text(Instant now, const vorla::Ui& ui) const { return page.clock_text(now, ui); }
    void set_cross_face(Face face, const std::optional<CubieCube>& state) {
        page.set_cross_face(face, state);
    }
    void change_set(CaseKind kind, const std::optional<CubieCube>& state) { page.change_set(kind, state); }
    void save_selection(const std::vector<Case>& cases, const std::optional<CubieCube>& state) {
        page.save_selection(cases, state);
    }
    CaseViewRefresh refresh_case_view() { return page.refresh_case_view(); }
    CaseStats recognition_stats() const { return page.recognition_stats(); }
    void next_question(Instant now) { page.next_question(now); }
    void record_drill(DrillResult result, std::optional<std::string_view> device) {
        page.record_drill(std::move(result), device);
    }
};

}  // namespace tarvolen
