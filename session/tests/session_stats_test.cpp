#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "session/session_stats.hpp"

namespace tarvolen {
namespace {

using Times = std::vector<SolveTime>;

// Field by field, what the kept statistics answer against the pure functions over the same list.
void expect_same(const SessionStats& stats, const Times& times, const WindowValues& others,
                 const std::string& at) {
    SCOPED_TRACE(at);
    ASSERT_TRUE(std::equal(stats.times().begin(), stats.times().end(), times.begin(), times.end()));
    EXPECT_EQ(stats.window_stats(), window_stats(times));
    EXPECT_EQ(stats.new_records(others), new_records(times, others));
    EXPECT_EQ(stats.best_single(), best_single(times));
    EXPECT_EQ(stats.mean_time(), mean_time(times));
    EXPECT_EQ(stats.standard_deviation(), standard_deviation(times));
    EXPECT_EQ(stats.dnf_count(),
              static_cast<std::size_t>(std::count_if(times.begin(), times.end(),
                                                     [](SolveTime t) { return t.is_dnf(); })));
    for (std::size_t n : window_sizes) {
        if (n == 1) continue;
        const auto kept = stats.rolling_averages(n);
        const auto pure = rolling_averages(times, n);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), pure.begin(), pure.end())) << "ao" << n;
        EXPECT_EQ(stats.current_average(n), current_average(times, n)) << n;
        EXPECT_EQ(stats.best_average(n), best_average(times, n)) << n;
    }
}

// A session drawn from one seed: how often it has DNFs and +2s, and how close its times lie,
// so that some are mostly DNF and some are full of ties.
struct SessionDraw {
    std::mt19937 rng;
    int dnf_percent;
    int plus_two_percent;
    std::uint32_t low, high;

    explicit SessionDraw(std::uint32_t seed) : rng(seed) {
        constexpr int dnf_rates[] = {0, 3, 15, 40, 80};
        dnf_percent = dnf_rates[rng() % 5];
        plus_two_percent = static_cast<int>(rng() % 20);
        low = 5'000 + rng() % 20'000;
        high = low + (rng() % 3 == 0 ? 4 : 15'000);  // a narrow range gives ties
    }

    Penalty penalty() {
        const int roll = static_cast<int>(rng() % 100);
        if (roll < dnf_percent) return Penalty::Dnf;
        if (roll < dnf_percent + plus_two_percent) return Penalty::PlusTwo;
        return Penalty::None;
    }
    std::uint32_t ms() {
        if (rng() % 500 == 0) return 4'294'967'295;  // sums of the largest times must not overflow
        return low + rng() % (high - low + 1);
    }
};

struct Row {
    std::uint32_t ms;
    Penalty penalty;
};

// A DNF keeps its measured ms, which no statistic may read.
SolveTime result_of(const Row& row) {
    SolveTime t = solve_result(row.ms, row.penalty);
    if (t.is_dnf()) t.ms = row.ms;
    return t;
}

Times results(const std::vector<Row>& rows) {
    Times out;
    for (const Row& row : rows)
        out.push_back(result_of(row));
    return out;
}

// 1,000 sessions of 0 to 400 solves, each then changed step by step: mostly new solves, now and
// then a penalty changed or a solve deleted somewhere in the list, a recompute each time. The
// seeds come in four blocks, so that the test's batches share them out.
class SessionStatsSeeds : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SessionStatsSeeds, AnswerWhatThePureFunctionsAnswer) {
    for (std::uint32_t seed = GetParam() * 250 + 1; seed <= GetParam() * 250 + 250; ++seed) {
        SessionDraw draw(seed);
        std::vector<Row> rows(draw.rng() % 401);
        for (Row& row : rows)
            row = {draw.ms(), draw.penalty()};
        WindowValues others{};
        for (auto& other : others)
            if (draw.rng() % 2) other = result_of({draw.ms(), draw.penalty()});

        SessionStats stats(results(rows));
        expect_same(stats, results(rows), others, "seed " + std::to_string(seed));
        for (int step = 0; step < 5; ++step) {
            const auto kind = draw.rng() % 6;
            if (kind >= 2 || rows.empty()) {
                rows.push_back({draw.ms(), draw.penalty()});
                stats.push(result_of(rows.back()));
            } else {
                const std::size_t at = draw.rng() % rows.size();
                if (kind == 0) {
                    const auto next = (static_cast<int>(rows[at].penalty) + 1) % 3;
                    rows[at].penalty = Penalty{static_cast<std::uint8_t>(next)};
                } else {
                    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
                }
                stats.assign(results(rows));
            }
            expect_same(stats, results(rows), others,
                        "seed " + std::to_string(seed) + " step " + std::to_string(step));
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SessionStatsSeeds, ::testing::Range(0u, 4u));

// A session that only grows, one solve at a time from empty, past every window size: each
// window is seen filling, full of DNFs and sliding out of them again.
TEST(SessionStats, GrowingFromEmpty) {
    std::mt19937 rng(99);
    Times times;
    SessionStats stats;
    const WindowValues others{};
    expect_same(stats, times, others, "empty");
    for (int i = 0; i < 260; ++i) {
        const bool dnf_run = i >= 110 && i < 130;
        times.push_back(dnf_run || rng() % 10 == 0 ? SolveTime{1, 7}
                                                   : SolveTime::time(9'000 + rng() % 50));
        stats.push(times.back());
        expect_same(stats, times, others, "solve " + std::to_string(i + 1));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace tarvolen
