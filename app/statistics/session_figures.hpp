#pragma once
// SessionFigures: what the Statistics page shows of a session, made from its solves and their
// statistics: the times and spread charts over their points, the solves table over its
// records, the CFOP analyses with the steps chart and the case tables, the turn counts, and
// what they were made from. Making them is a pass over every solve, long in a large session;
// it touches no Ui and nothing shared, so that an import makes them on its own thread from
// the session it read back (make_session_figures, which the app shell hands the Timer page)
// and the page only takes them. A session that only grew adds its new solves alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/statistics/seen_solves.hpp"
#include "app/statistics/statistics_charts.hpp"
#include "app/statistics/statistics_tables.hpp"
#include "session/session_stats.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/plot/chart.hpp"

namespace tarvolen {

// A chart with the ids of its last build; none after a refresh replaced it.
struct BuiltChart {
    vorla::Chart chart;
    std::optional<vorla::ChartIds> built;
};

struct BuiltTable {
    StatTable table;
    std::optional<vorla::TableWidgets> built;
};

// The turn counters, by face U R F D L B.
using FaceTurns = std::array<std::uint64_t, 6>;

struct SessionFigures {
    // Of no solves.
    SessionFigures();

    // Everything made from session[from..], over what was made of the solves before it; from
    // 0 everything is made anew. `stats` holds the statistics of the session's effective
    // times.
    void add(std::span<const StoredSolve> session, const SessionStats& stats, std::size_t from);

    BuiltChart times;
    BuiltChart spread;
    BuiltTable solves;
    std::shared_ptr<TimesRows> times_rows;  // what `solves` shows, shared with its cells
    BuiltChart steps;
    BuiltTable oll;
    BuiltTable pll;
    std::vector<AnalysedSolve> analysed;
    std::uint64_t solves_with_turns = 0;
    FaceTurns turns_per_face{};
    TimesValues times_values;  // the points of `times` and `spread`
    SeenSolves seen;           // what the figures were made from
};

// The figures of a whole session, on any thread: `session` and `stats` are the caller's own
// for the length of the call.
std::shared_ptr<SessionFigures> make_session_figures(std::span<const StoredSolve> session,
                                                     const SessionStats& stats);

}  // namespace tarvolen
