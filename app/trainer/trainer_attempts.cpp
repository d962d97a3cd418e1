// The Trainer page's attempts: which kind runs, how a case is chosen and set up, the keys,
// turns and skips, recognition questions and answers, and what is stored when.

#include <algorithm>
#include <utility>

#include "app/trainer/trainer_page.hpp"

namespace tarvolen {
namespace {

// True from arming until the time stops; Idle and Stopped are the two states left out. skip and
// on_escape use it to decide whether there is a timing to throw away.
bool key_timer_busy(KeyTimer::State state) {
    return state == KeyTimer::State::Armed || state == KeyTimer::State::Inspecting ||
           state == KeyTimer::State::Holding || state == KeyTimer::State::Running;
}

std::uint32_t whole_ms(Instant from, Instant to) {
    return duration_to_ms(elapsed(from, to));
}

}  // namespace

// Brings the attempt in line with the mode and the cube, and can be called repeatedly: an attempt
// that still fits is left alone. Afterwards at most one of drill_ and key_drill_ is set, which the
// clock and the key handlers rely on.
void TrainerPage::ensure_attempt(const std::optional<CubieCube>& state, bool now_linked) {
    // Linking or unlinking a cube changes how an attempt is timed, so one begun under the other
    // arrangement is dropped.
    if (now_linked != linked_) {
        linked_ = now_linked;
        drill_.reset();
        key_drill_.reset();
    }
    if (recognition_mode()) {
        drill_.reset();
        key_drill_.reset();
        return;
    }
    // With neither a linked nor a keyboard cube there are no turns to follow, so the key timer
    // takes over. It needs no cube state, which is why this branch comes before the check of
    // state.
    if (!linked_ && !keyboard_cube_) {
        drill_.reset();
        if (!key_drill_) start_drill(state);
        return;
    }
    key_drill_.reset();
    // A drill's setup moves start from the cube's present state, so without one there can be no
    // drill.
    if (!state) {
        drill_.reset();
        return;
    }
    if (!drill_) start_drill(state);
}

// Drops the question too, and ensure_attempt doesn't ask a new one; recognition_view does that on
// its next build.
void TrainerPage::restart_attempt(const std::optional<CubieCube>& state) {
    drill_.reset();
    key_drill_.reset();
    question_.reset();
    ensure_attempt(state, linked_);
}

// Replaces whatever attempt there is with one on a newly picked case. It leaves both drill_ and
// key_drill_ empty if no case can be picked, if a drill lacks a cube state, or if Drill::create
// fails, which also sets error_.
void TrainerPage::start_drill(const std::optional<CubieCube>& state) {
    // Read before the resets below, which destroy the setups it comes from. The case on screen
    // takes precedence over the last recorded one, since a case passed over without a record isn't
    // in last_drill_.
    std::optional<Case> previous;
    if (drill_)
        previous = drill_->setup.drill_case;
    else if (key_drill_)
        previous = key_drill_->setup.drill_case;
    else if (last_drill_)
        previous = last_drill_->drill_case;
    drill_.reset();
    // The timer moves on to the next key drill with its state, so it has to be taken out before
    // key_drill_ is reset. Callers that don't want a running time carried over reset the timer
    // first, as skip does.
    std::optional<KeyTimer> kept_timer;
    if (key_drill_) kept_timer = std::move(key_drill_->timer);
    key_drill_.reset();

    const std::optional<Case> next = pick_next_case(selection_, rng_, focus_slow_, case_stats_, previous);
    if (!next) return;
    const bool key_timing = !linked_ && !keyboard_cube_;
    if (!key_timing && !state) return;
    // Without a cube to read, the setup moves are worked out as a scramble from the solved state.
    const CubieCube from = key_timing ? CubieCube::solved() : *state;
    DrillSetup setup = drill_setup(rng_, *next, cross_face_, from);

    if (!key_timing) {
        auto made = Drill::create(std::move(setup), *state, solver());
        if (made)
            drill_ = std::move(*made);
        else
            error_ = "cannot lead to the case: " + made.error().format();
        return;
    }
    KeyTimer timer = kept_timer ? std::move(*kept_timer) : KeyTimer(setup.moves, false);
    // A kept timer still holds the previous case's moves, so the scramble and the inspection
    // setting are refreshed for both kept and new timers.
    timer.set_scramble(setup.moves);
    timer.set_inspection(key_inspection());
    key_drill_ = KeyDrill{std::move(timer), std::move(setup)};
}

// Turns the stored answers into the same per-case figures the drills have, keyed by the case shown
// and not the one named, so pick_next_case can weigh quiz cases in the same way.
CaseStats TrainerPage::recognition_stats() const {
    CaseStats stats;
    for (const StoredRecognition& r : recognitions_)
        stats[r.shown].add(DrillResult::from_answer(QuizAnswer{r.shown, r.answer, r.time_ms}));
    return stats;
}

// Asks a question if none stands. The picture is drawn with a random pair of turns before and
// after the case, and kept in question_ so that rebuilds show the same one. If no picture comes of
// it, question_ stays empty and a later call picks again.
void TrainerPage::next_question(Instant now) {
    if (question_) return;
    const std::optional<Case> previous =
        last_answer_ ? std::optional<Case>(last_answer_->shown) : std::nullopt;
    const std::optional<Case> asked =
        pick_next_case(selection_, rng_, focus_slow_, recognition_stats(), previous);
    if (!asked) return;
    const auto [before, after] = rng_.next_pair();
    if (auto picture = asked->diagram_with_auf(before, after))
        question_ = Question{now, *asked, *picture};
}

// Closes the question, stores the answer and asks the next. The time runs from the question's
// shown_at to now. A wrong name is recorded like a right one; a name from another set changes
// nothing.
void TrainerPage::answer(const Case& named, Instant now) {
    if (!question_) return;
    // An answer naming no case of the question's set is no answer.
    const std::vector<Case> answers = all_cases(question_->asked.kind);
    if (std::ranges::find(answers, named) == answers.end()) return;
    // Copied before the reset because its fields are still needed, and reset before next_question,
    // which returns at once while a question stands.
    const Question asked = *question_;
    question_.reset();
    const std::uint32_t time_ms = whole_ms(asked.shown_at, now);
    const std::int64_t ended_at = now_ms();
    if (auto id = store_.add_recognition(asked.asked, named, time_ms, ended_at))
        recognitions_.push_back(StoredRecognition{*id, asked.asked, named, ended_at, time_ms});
    else
        error_ = "the answer could not be saved: " + id.error().format();
    last_answer_ = QuizAnswer{asked.asked, named, time_ms};
    next_question(now);
}

// Feeds one turn to the drill. Returns true when that turn finished it; by then the result is
// recorded and the next drill has been started from the cube's state after the turn.
bool TrainerPage::on_turn(Move move, std::optional<std::uint32_t> cube_time,
                          std::optional<Instant> instant, const CubieCube& after,
                          std::optional<std::string_view> device) {
    if (!drill_) return false;
    std::optional<DrillResult> result = drill_->on_turn(move.amount, move.face, cube_time, instant, after);
    if (!result) return false;
    // Has to be copied out before start_drill, which destroys drill_.
    solution_ = drill_->cross_solution;
    record_drill(std::move(*result), device);
    start_drill(after);
    return true;
}

void TrainerPage::skip(const std::optional<CubieCube>& state,
                       std::optional<std::string_view> device) {
    // Only a drill being inspected or solved is recorded as a skip. In its other phases the case
    // is replaced without leaving an attempt behind.
    const bool under_way = drill_ && (std::holds_alternative<Inspecting>(drill_->phase) ||
                                     std::holds_alternative<Solving>(drill_->phase));
    if (under_way) {
        std::optional<DrillResult> result = drill_->skip();
        solution_ = drill_->cross_solution;
        if (result) record_drill(std::move(*result), device);
        start_drill(state);
        return;
    }
    // A timer left holding or running would time the next case with this one's start.
    if (key_drill_ && key_timer_busy(key_drill_->timer.state())) key_drill_->timer.reset();
    start_drill(state);
}

// Esc undoes the nearest thing first: in the quiz it drops the question uncounted, with a busy key
// timer it cancels the timing but keeps the case, and otherwise it skips the case. So leaving a
// case that is being timed by key takes two presses.
void TrainerPage::on_escape(const std::optional<CubieCube>& state,
                            std::optional<std::string_view> device) {
    if (recognition_mode()) {
        question_.reset();
        return;
    }
    if (key_drill_ && key_timer_busy(key_drill_->timer.state())) {
        key_drill_->timer.reset();
        return;
    }
    skip(state, device);
}

void TrainerPage::on_space_down(Instant now) {
    if (!key_drill_) return;
    if (std::optional<Solve> timed = key_drill_->timer.press(now)) finish_key_drill(*timed);
}

void TrainerPage::on_space_up(Instant now) {
    if (key_drill_) key_drill_->timer.release(now);
}

void TrainerPage::on_key_down(Instant now) {
    if (!key_drill_) return;
    if (std::optional<Solve> timed = key_drill_->timer.stop(now)) finish_key_drill(*timed);
}

// Records a key-timed attempt with no moves, since none were seen, and with no device. The optimal
// cross is worked out from the state the scramble leads to on a solved cube.
void TrainerPage::finish_key_drill(const Solve& timed) {
    if (!key_drill_) return;
    const DrillSetup& setup = key_drill_->setup;
    DrillResult result{{}, timed.inspection_ms, timed.time_ms, setup.drill_case, false};
    record_drill(std::move(result), std::nullopt);
    // setup refers into key_drill_, so this must run before start_drill replaces it. No cube state
    // is passed on there because key timing starts from the solved cube.
    solution_ = cross_solution(setup, CubieCube::from_moves(setup.moves));
    start_drill(std::nullopt);
}

// The store comes first because it supplies the id of the list's record. On failure the attempt is
// left out of both drills_ and case_stats_, so the two keep agreeing, and error_ says why.
// last_drill_ is set either way.
void TrainerPage::record_drill(DrillResult result, std::optional<std::string_view> device) {
    const std::int64_t ended_at = now_ms();
    if (auto id = store_.add_drill(result, ended_at, device)) {
        StoredDrill stored{*id,          result.drill_case,    ended_at, result.recognition_ms,
                           result.execution_ms, result.skipped, result.moves, std::nullopt};
        // The device arrives as a view of someone else's text, so the record takes its own copy.
        if (device) stored.device = std::string(*device);
        drills_.push_back(std::move(stored));
        // Appending to the oldest-first list is the same as rebuilding from it.
        case_stats_[result.drill_case].add(result);
    } else {
        error_ = "the attempt at " + result.drill_case.format() + " could not be saved: " +
                id.error().format();
    }
    // Moved from last, after the list and the stats have read result.
    last_drill_ = std::move(result);
}

}  // namespace tarvolen
