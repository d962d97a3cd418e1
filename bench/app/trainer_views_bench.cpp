// The Trainer page's side column and case view over 10,000 stored OLL drills (and as many
// answers): a case view build whose rows and chart are kept, and a cases panel build with its
// 30 recent rows, each as one rebuild of a headless Ui with the built-in fonts.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/messages/app_bindings.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "app/trainer/trainer_page.hpp"
#include "storage/sqlite.hpp"
#include "storage/timed_moves_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// A fresh database with 10,000 OLL drills of 9 turns and 10,000 OLL answers, written in one
// transaction; made once per run.
const std::string& filled_database() {
    // The static is initialised by the lambda on the first call only, so the three benchmarks
    // share one file and the cost of filling it falls outside their loops.
    static const std::string path = [] {
        const auto file = (std::filesystem::temp_directory_path() / "trainer_views_bench.db").string();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
        { Store store = Store::open(file).value(); }
        // The Store above has created the tables in the new file and is closed again before this
        // second connection writes to it. Without the BEGIN below, SQLite would commit each of the
        // 20,000 inserts by itself.
        auto db = sqlite::Connection::open(file, {5000}).value();
        (void)db.execute("BEGIN");
        // Both statements are prepared once and reset after each step. SQLite keeps old bindings
        // through a reset, so every parameter is bound again for each row.
        auto drill = db.prepare("INSERT INTO drills (kind, case_name, ended_at, recognition_ms, "
                                "execution_ms, skipped, moves) VALUES ('oll', ?1, ?2, ?3, ?4, ?5, ?6)")
                         .value();
        auto answer = db.prepare("INSERT INTO recognitions (kind, case_name, answer, ended_at, time_ms) "
                                 "VALUES ('oll', ?1, ?2, ?3, ?4)")
                          .value();
        // The fixed seed gives the same rows in every run.
        std::mt19937 rng(5);
        // Nine turns 150 ms apart, from 0 to 1200 ms, encoded once and stored with every drill,
        // the skipped ones too.
        std::vector<TimedMove> turns;
        for (std::uint32_t i = 0; i < 9; ++i)
            turns.push_back(TimedMove{i * 150, Move{TurnAmount{std::uint8_t(i % 3)}, Face{std::uint8_t(i % 6)}}});
        const std::string moves = encode_timed_moves(PackedTimedMoves(turns));
        for (std::int64_t i = 0; i < 10'000; ++i) {
            // Case names are the numbers "1" to "57" as text.
            const std::string name = std::to_string(1 + rng() % 57);
            // About one drill in 20. It is bound with an empty execution time and 1 for skipped,
            // and draws no random number for the time it lacks.
            const bool skipped = rng() % 20 == 0;
            (void)drill.bind(1, std::string_view(name));
            (void)drill.bind(2, i);
            (void)drill.bind(3, static_cast<std::int64_t>(400 + rng() % 1500));
            (void)drill.bind(4, skipped ? std::optional<std::int64_t>() : static_cast<std::int64_t>(800 + rng() % 2500));
            (void)drill.bind(5, std::int64_t{skipped});
            (void)drill.bind(6, std::string_view(moves));
            (void)drill.step();
            (void)drill.reset();
            // One answer in four draws its name anew and may still hit the right one, so about
            // 24.6% (1/4 of 56/57) are wrong.
            const std::string named = rng() % 4 == 0 ? std::to_string(1 + rng() % 57) : name;
            (void)answer.bind(1, std::string_view(name));
            (void)answer.bind(2, std::string_view(named));
            (void)answer.bind(3, i);
            (void)answer.bind(4, static_cast<std::int64_t>(500 + rng() % 2000));
            (void)answer.step();
            (void)answer.reset();
        }
        (void)db.execute("COMMIT");
        // The statements are declared after db and so are destroyed before it, and all three are
        // gone before a page opens the file.
        return file;
    }();
    return path;
}

// Each benchmark opens its own page on the shared file and then switches it to the OLL set, the
// kind that all the stored rows have.
TrainerPage oll_page() {
    TrainerPage page = TrainerPage::open(filled_database(), TrainerSources{system_wall_clock(), nullptr, 1}).value();
    TrainerPageProbe{page}.change_set(CaseKind::Oll, std::nullopt);
    return page;
}

// Runs one view as the whole content of a Ui, under a fresh root at each rebuild. The caller puts
// the page in the wanted state first, since nothing here changes it between builds.
template <class View>
void rebuilds(benchmark::State& state, TrainerPage& page, View view) {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    const auto build = [&] {
        ui.rebuild([&](vorla::Ui& u) { view(page, u, u.set_root(vorla::Style{}), bindings); });
    };
    // The first build is left untimed, so that what the page keeps from one build to the next is
    // already there when the loop starts.
    build();
    for (auto _ : state) {
        build();
        benchmark::DoNotOptimize(TrainerPageProbe{page}.chart_key().drills);
    }
    // Shows in the results how many drills the page really held.
    state.counters["drills"] = static_cast<double>(page.drills().size());
}

// The panel is chosen before the first build. No drill is added afterwards, so the timed builds
// find the same data as the untimed one.
void BM_CaseViewUnchanged(benchmark::State& state) {
    TrainerPage page = oll_page();
    TrainerPageProbe{page}.panel() = TrainerPanel::CaseView;
    rebuilds(state, page, [](TrainerPage& p, vorla::Ui& ui, vorla::WidgetId parent, AppBindings& b) {
        p.case_view(ui, parent, b);
    });
}
BENCHMARK(BM_CaseViewUnchanged)->Unit(benchmark::kMillisecond);

// The page stays in the state oll_page leaves it in; only the panel's own build is timed, not the
// rest of the page.
void BM_CasesPanelDrills(benchmark::State& state) {
    TrainerPage page = oll_page();
    rebuilds(state, page, [](TrainerPage& p, vorla::Ui& ui, vorla::WidgetId parent, AppBindings& b) {
        p.cases_panel(ui, parent, b);
    });
}
BENCHMARK(BM_CasesPanelDrills)->Unit(benchmark::kMillisecond);

// The same panel call as for the drills, with the recognition flag set before the first build.
void BM_CasesPanelAnswers(benchmark::State& state) {
    TrainerPage page = oll_page();
    TrainerPageProbe{page}.recognize() = true;
    rebuilds(state, page, [](TrainerPage& p, vorla::Ui& ui, vorla::WidgetId parent, AppBindings& b) {
        p.cases_panel(ui, parent, b);
    });
}
BENCHMARK(BM_CasesPanelAnswers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
