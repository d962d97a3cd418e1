/*
 * Condenses the steps of many reconstructions into mean figures. case_step_totals is the base: it
 * adds up the steps of one part of one solve, as listed by part_steps. step_totals averages those
 * sums per part over the complete solves, while case_times groups them by case name and lets
 * CaseRow::of make a row of each group. The OLL and PLL functions differ just in the part they ask
 * for and in how they name a case.
 */
#include "analysis/cfop_summary.hpp"

#include <algorithm>
#include <compare>
#include <utility>

#include "analysis/reconstruction.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// Identifies one step to look up; pair counts 1..4 for F2L pairs and is 0 for the other kinds.
struct PartStep {
    StepKind kind;
    std::uint8_t pair;
};

std::span<const PartStep> part_steps(int part) {
    static constexpr PartStep cross[]{{StepKind::Cross, 0}};
    static constexpr PartStep f2l[]{{StepKind::F2lPair, 1},
                                    {StepKind::F2lPair, 2},
                                    {StepKind::F2lPair, 3},
                                    {StepKind::F2lPair, 4}};
    static constexpr PartStep oll[]{{StepKind::Oll, 0}};
    static constexpr PartStep pll[]{{StepKind::Pll, 0}};
    switch (part) {
        case 0:
            return cross;
        case 1:
            return f2l;
        case 2:
            return oll;
        case 3:
            return pll;
        default:
            return {};
    }
}

// Seven steps are the sum of all parts: one cross, four pairs, one OLL and one PLL. A solve cut
// short has fewer and is left out of every figure.
bool complete(const Reconstruction& r) {
    return r.steps.size() == 7;
}

// Groups the complete reconstructions' part totals by the case name that `name_of` gives
// (none: not counted), then makes the sorted rows.
template <typename NameOf>
std::vector<CaseRow> case_times(std::span<const Reconstruction* const> list, int part,
                                NameOf name_of) {
    std::vector<std::pair<std::string, std::vector<PartTotals>>> groups;
    for (const Reconstruction* r : list) {
        std::optional<std::string> name = name_of(*r);
        if (!name) continue;
        // Incomplete solves drop out here even if their case was recognised, so a group is created
        // only when it has at least one entry. CaseRow::of relies on that.
        const std::optional<PartTotals> totals = case_step_totals(*r, part);
        if (!totals) continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == *name; });
        // The insertion may reallocate the vector, so the iterator is taken anew from its result.
        // The name is moved only in this branch, after the search has finished with it.
        if (group == groups.end()) group = groups.insert(groups.end(), {std::move(*name), {}});
        group->second.push_back(*totals);
    }
    std::vector<CaseRow> rows;
    rows.reserve(groups.size());
    for (auto& [name, totals] : groups)
        rows.push_back(CaseRow::of(std::move(name), totals));
    std::sort(rows.begin(), rows.end(), [](const CaseRow& a, const CaseRow& b) {
        // The arguments are swapped to put the larger mean first. Strong ordering is total over
        // doubles, so the comparison stays consistent for any value, as std::sort requires.
        const auto order = std::strong_order(b.mean_time_ms, a.mean_time_ms);
        if (order != 0) return order < 0;
        // Names compare as text, so on equal means "10" comes before "9".
        return a.name < b.name;
    });
    return rows;
}

}  // namespace

// Times of 1000, 1500 and 2000 ms give a count of 3, a mean of 1500 and a best of 1000. The sums
// are kept in double, where many 32-bit times can be added without wrapping.
CaseRow CaseRow::of(std::string name, std::span<const PartTotals> totals) {
    // Both front() and the division by the count below need at least one entry.
    ensure(!totals.empty(), "at least one");
    double time = 0, recognition = 0;
    std::uint32_t best = totals.front().time_ms;
    for (const PartTotals& t : totals) {
        time += t.time_ms;
        recognition += t.recognition_ms;
        best = std::min(best, t.time_ms);
    }
    const double n = double(totals.size());
    return CaseRow{std::move(name), totals.size(), time / n, recognition / n, best};
}

// Any missing step voids the whole part, so a partial sum is never returned.
std::optional<PartTotals> case_step_totals(const Reconstruction& reconstruction, int part) {
    if (!complete(reconstruction)) return std::nullopt;
    const std::span<const PartStep> wanted = part_steps(part);
    if (wanted.empty()) return std::nullopt;
    PartTotals totals;
    for (const PartStep& w : wanted) {
        const Step* step = reconstruction.step(w.kind, w.pair);
        if (!step) return std::nullopt;
        totals.moves += step->moves.size();
        // Measured from the end of the previous step, so the pause before the first turn counts:
        // from 5000 to 7500 ms is 2500.
        totals.time_ms += step->end_ms - step->prev_end_ms;
        totals.recognition_ms += step->recognition_ms();
        totals.execution_ms += step->execution_ms();
    }
    return totals;
}

std::optional<std::vector<PartRow>> step_totals(std::span<const Reconstruction* const> list) {
    std::vector<const Reconstruction*> done;
    // Filtering first makes the divisor below the number of complete solves, not the length of the
    // list.
    for (const Reconstruction* r : list)
        if (complete(*r)) done.push_back(r);
    if (done.empty()) return std::nullopt;
    const double c = double(done.size());
    std::vector<PartRow> rows;
    rows.reserve(part_count);
    for (int part = 0; part < part_count; ++part) {
        PartRow row{std::uint8_t(part)};
        for (const Reconstruction* r : done) {
            const std::optional<PartTotals> t = case_step_totals(*r, part);
            // Unlike case_times, which passes over a solve without totals, this stops: a solve
            // with seven steps that lacks one of the expected kinds contradicts complete().
            if (!t) broken_invariant("complete reconstructions have every part");
            row.mean_time_ms += double(t->time_ms);
            row.mean_recognition_ms += double(t->recognition_ms);
            row.mean_execution_ms += double(t->execution_ms);
            row.mean_moves += double(t->moves);
        }
        row.mean_time_ms /= c;
        row.mean_recognition_ms /= c;
        row.mean_execution_ms /= c;
        row.mean_moves /= c;
        rows.push_back(row);
    }
    return rows;
}

// A solve without a recorded OLL case is not counted, whereas a skip is a case of its own and all
// skips share one row.
std::vector<CaseRow> oll_case_times(std::span<const Reconstruction* const> list) {
    return case_times(list, 2, [](const Reconstruction& r) -> std::optional<std::string> {
        if (!r.oll) return std::nullopt;
        return r.oll->is_skip() ? std::string("Skip") : std::to_string(r.oll->number);
    });
}

std::vector<CaseRow> pll_case_times(std::span<const Reconstruction* const> list) {
    return case_times(list, 3, [](const Reconstruction& r) -> std::optional<std::string> {
        if (!r.pll) return std::nullopt;
        return r.pll->is_skip() ? std::string("Skip") : std::string(r.pll->name);
    });
}

}  // namespace tarvolen
