/*
 * Builds and extends everything the page shows of a session. A call to add either starts afresh,
 * with from at 0, or takes in the solves after those already counted, so from has to match what
 * earlier calls covered. Times and rows extend their kept lists, while the steps chart and the
 * case tables are made again from all analysed solves. Whatever is replaced or extended loses the
 * ids of its last build.
 */
#include "app/statistics/session_figures.hpp"

#include "analysis/cfop_summary.hpp"
#include "app/statistics/solve_date.hpp"
#include "cube-core/cubie_cube.hpp"

namespace tarvolen {

SessionFigures::SessionFigures()
    : times{times_chart({}), std::nullopt},
      spread{spread_chart({}), std::nullopt},
      solves{times_table(std::span<const StoredSolve>{}), std::nullopt},
      steps{steps_chart({}), std::nullopt},
      oll{case_table("OLL", {}), std::nullopt},
      pll{case_table("PLL", {}), std::nullopt} {}

void SessionFigures::add(std::span<const StoredSolve> session, const SessionStats& stats, std::size_t from) {
    if (from == 0) {
        seen.clear();
        solves_with_turns = 0;
        turns_per_face = {};
        analysed.clear();
    }
    const auto ao5 = stats.rolling_averages(5);
    const auto ao12 = stats.rolling_averages(12);
    const bool grew = from < session.size();
    // From 0 the charts are replaced even for an empty session, so nothing of the previous one
    // stays on show.
    if (from == 0 || grew) {
        times_values.add(session, ao5, ao12, from);
        times = {times_chart_of(times_values), std::nullopt};
        spread = {spread_chart_of(times_values), std::nullopt};
    }
    if (from == 0) {
        times_rows = std::make_shared<TimesRows>(system_zone());
        times_rows->add(session, ao5, ao12, 0);
        solves = {times_table(session, times_rows), std::nullopt};
    } else if (grew) {
        // The cells share times_rows, so the records are extended in place and the table kept;
        // only its build ids, which lack the new rows, are dropped.
        times_rows->add(session, ao5, ao12, from);
        add_times_rows(solves.table, session, from);
        solves.built.reset();
    }

    const std::size_t analysed_before = analysed.size();
    for (std::size_t i = from; i < session.size(); ++i) {
        const StoredSolve& solve = session[i];
        seen.add(solve);
        if (solve.moves.empty()) continue;
        ++solves_with_turns;
        const std::vector<TimedMove> moves = solve.moves.unpacked();
        for (const TimedMove& move : moves) {
            // A half turn counts as two quarter turns: R adds 1 to its face and R2 adds 2.
            turns_per_face[move.move.face.index % 6] += move.move.amount == TurnAmount::Half ? 2 : 1;
        }
        auto reconstruction = Reconstruction::analyse(CubieCube::from_moves(solve.scramble), moves);
        // A solve whose analysis fails is left out here but stays counted in solves_with_turns.
        // The number is the solve's 1-based place in the session, so gaps can occur.
        if (reconstruction) analysed.push_back(AnalysedSolve{i + 1, std::move(*reconstruction)});
    }
    // What follows depends on the analysed solves alone, so growth without a new analysis changes
    // nothing. A fresh start must go on, to replace the old session's figures.
    if (from != 0 && analysed.size() == analysed_before) return;
    steps = {steps_chart(analysed), std::nullopt};

    std::vector<const Reconstruction*> list;
    list.reserve(analysed.size());
    // These pointers lead into analysed, which must not grow until both case tables are made.
    for (const AnalysedSolve& solve : analysed) list.push_back(&solve.reconstruction);
    oll = {case_table("OLL", oll_case_times(list)), std::nullopt};
    pll = {case_table("PLL", pll_case_times(list)), std::nullopt};
}

std::shared_ptr<SessionFigures> make_session_figures(std::span<const StoredSolve> session,
                                                     const SessionStats& stats) {
    auto figures = std::make_shared<SessionFigures>();
    figures->add(session, stats, 0);
    return figures;
}

}  // namespace tarvolen
