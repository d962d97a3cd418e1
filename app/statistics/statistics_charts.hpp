#pragma once
// The Statistics page's charts, made from the open session's solves: the times with their
// ao5 and ao12, the spread of the times and each analysed solve's CFOP steps. The builders
// keep no state; a missing value is NaN, which the chart leaves out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/reconstruction.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/plot/chart.hpp"

namespace tarvolen {

// A solve with recorded turns whose CFOP analysis succeeded, with its 1-based number.
struct AnalysedSolve {
    std::uint64_t number = 0;
    Reconstruction reconstruction;
};

namespace series_color {
inline constexpr vorla::Rgba slate{0.55f, 0.6f, 0.68f, 1.0f};
inline constexpr vorla::Rgba blue{0.4f, 0.659f, 0.988f, 1.0f};
inline constexpr vorla::Rgba teal{0.176f, 0.784f, 0.706f, 1.0f};
inline constexpr vorla::Rgba orange{0.929f, 0.682f, 0.259f, 1.0f};
inline constexpr vorla::Rgba violet{0.69f, 0.533f, 0.965f, 1.0f};
}  // namespace series_color

// The points of the times and spread charts, in seconds, kept by the page between refreshes
// so that a new solve adds its own points instead of the session being gone through again.
// The charts' series share these lists (the three series of the times chart one list of solve
// numbers), so a session's points are held once.
struct TimesValues {
    vorla::SharedValues xs = empty();  // solve numbers
    vorla::SharedValues singles = empty();
    vorla::SharedValues ao5 = empty();
    vorla::SharedValues ao12 = empty();
    std::vector<double> spread;  // the finished times, ascending, for the histogram

    // The points of solves[from..]; ao5 and ao12 run beside the whole list, as
    // rolling_averages gives them. From 0 the values start afresh. The shared lists are
    // replaced, never changed, since a chart may still hold them.
    void add(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5,
             std::span<const std::optional<SolveTime>> ao12, std::size_t from);

  private:
    static vorla::SharedValues empty();
};

// A time in seconds; NaN for a DNF or none.
double seconds_of(std::optional<SolveTime> time);

vorla::Chart times_chart(std::span<const StoredSolve> solves);
vorla::Chart spread_chart(std::span<const StoredSolve> solves);
vorla::Chart times_chart_of(const TimesValues& values);
vorla::Chart spread_chart_of(const TimesValues& values);
vorla::Chart steps_chart(std::span<const AnalysedSolve> analysed);

}  // namespace tarvolen
