// Importing a generated 10,000-solve csTimer export into a store that already holds 50,000
// solves, 2,000 of which the export brings again.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <random>

#include "storage/cstimer_import.hpp"
#include "storage/store.hpp"

namespace tarvolen {
namespace {

// The counts must divide evenly: 50,000 / 2,000 picks every 25th stored solve for repeating, and
// 10,000 / 5 puts 2,000 solves in each exported session. The 2,000 repeated ones therefore fill
// the first session exactly.
constexpr int stored_count = 50000;
constexpr int export_count = 10000;
constexpr int repeated_count = 2000;
constexpr int export_sessions = 5;

std::string random_scramble(std::mt19937& rng) {
    Moves moves;
    for (int i = 0; i < 20; ++i)
        moves.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}});
    return format_moves(moves);
}

// Owns a temporary directory with the seeded database and the export text, both made once from a
// fixed random seed. `dir` must stay declared before the two paths, which are initialised from it.
struct Fixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarvolen-bench-cstimer";
    std::string seeded = (dir / "seeded.db").string();
    std::string work = (dir / "work.db").string();
    std::string text;

    Fixture() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::mt19937 rng(7);
        struct Row {
            std::int64_t date_s;
            std::uint32_t time_ms;
            std::string scramble;
        };
        std::vector<Row> stored;
        {
            // Opening the store first leaves a file with the solves table that the raw insert
            // below needs. The enclosing block closes both connections before anything copies the
            // file; closing the last one also folds a write-ahead log, if there is one, back into
            // it.
            auto store = Store::open(seeded).value();
            const auto session = store.create_session("Main", 0).value();
            auto db = sqlite::Connection::open(seeded, {5000}).value();
            (void)db.execute("BEGIN");
            // One prepared statement inside one transaction spares a commit for each of the 50,000
            // rows.
            auto insert =
                db.prepare(
                      "INSERT INTO solves (session_id, ended_at, scramble, time_ms, "
                      "penalty, moves, source) VALUES (?1, ?2, ?3, ?4, 0, '', 'keyboard')")
                    .value();
            for (int i = 0; i < stored_count; ++i) {
                // Solves lie a minute apart, the last at 1,602,999,940 seconds. The table takes
                // milliseconds, hence the factor of 1000 below, while the export keeps seconds.
                Row row{1'600'000'000 + i * 60, std::uint32_t(8000 + rng() % 10000),
                        random_scramble(rng)};
                (void)insert.bind(1, session);
                (void)insert.bind(2, row.date_s * 1000);
                (void)insert.bind(3, std::string_view(row.scramble));
                (void)insert.bind(4, std::int64_t{row.time_ms});
                (void)insert.step();
                (void)insert.reset();
                // Moved only after the step, because the bound text is a view of this row's
                // scramble.
                stored.push_back(std::move(row));
            }
            (void)db.execute("COMMIT");
        }

        text.push_back('{');
        std::string data;
        for (int s = 0; s < export_sessions; ++s) {
            text += fmt::format("\"session{}\": [", s + 1);
            for (int i = 0; i < export_count / export_sessions; ++i) {
                const int n = s * (export_count / export_sessions) + i;
                // The first 2,000 rows repeat stored ones: n = 3 takes stored[75], n = 1999 takes
                // stored[49975]. New rows start at n = 2000 with dates from 1,700,120,000, later
                // than every stored one, so none repeats by chance.
                const Row row =
                    n < repeated_count
                        ? stored[std::size_t(n) * (stored_count / repeated_count)]
                        : Row{1'700'000'000 + n * 60, std::uint32_t(8000 + rng() % 10000),
                              random_scramble(rng)};
                // Every fiftieth solve carries a 2000 ms penalty. That includes 40 of the repeated
                // ones, stored with penalty 0, and the import benchmark still expects these to
                // count as duplicates.
                text += fmt::format("{}[[{}, {}], \"{}\", \"\", {}]", i ? ", " : "",
                                    n % 50 == 0 ? 2000 : 0, row.time_ms, row.scramble, row.date_s);
            }
            text += "], ";
            // The session data is JSON held inside a JSON string, so its quotes are written with
            // backslashes.
            data += fmt::format(
                "{}\\\"{}\\\": {{\\\"name\\\": \\\"Main\\\", \\\"opt\\\": {{}}, \\\"rank\\\": {}}}",
                s ? ", " : "", s + 1, s + 1);
        }
        // Doubled braces print as single ones; the last closes the object opened by the first
        // character of the text.
        text += fmt::format("\"properties\": {{\"sessionData\": \"{{{}}}\"}}}}", data);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    // A store on a fresh copy of the seeded file.
    Store fresh_store() const {
        // The side files go too, since a log left by the previous copy does not belong to the new
        // one. The database itself must go because copy_file fails on an existing target.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(work + suffix);
        std::filesystem::copy_file(seeded, work);
        return Store::open(work).value();
    }
};

const Fixture& fixture() {
    // Built at the first call and shared by the benchmarks; its destructor removes the directory
    // at program exit.
    static const Fixture f;
    return f;
}

void BM_CsTimerParse(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto parsed = parse_cstimer_export(f.text);
        if (!parsed || export_solve_count(*parsed) != export_count) state.SkipWithError("parse");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * export_count);
    state.SetBytesProcessed(state.iterations() * std::int64_t(f.text.size()));
}
BENCHMARK(BM_CsTimerParse)->Unit(benchmark::kMillisecond);

// The import alone (one transaction): duplicate test, 5 sessions and 8,000 new solves.
void BM_CsTimerImport(benchmark::State& state) {
    const Fixture& f = fixture();
    const CsTimerExport parsed = parse_cstimer_export(f.text).value();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Each iteration needs a store without the export's new solves, or the expected 8,000
            // imports and 2,000 duplicates would not come out. The copy is made while timing is
            // paused.
            Store store = f.fresh_store();
            state.ResumeTiming();
            auto report = store.import_cstimer(parsed, 1);
            if (!report || imported_solve_count(*report) != export_count - repeated_count ||
                report->duplicates != repeated_count)
                state.SkipWithError("import");
            // Paused before the inner block ends, so that destroying the report and closing the
            // store are not timed. The next fresh_store() then replaces a file that is no longer
            // open.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * export_count);
}
BENCHMARK(BM_CsTimerImport)->Unit(benchmark::kMillisecond)->Iterations(5);

// Importing the same file a second time: every solve is a duplicate, nothing is written.
void BM_CsTimerImportAgain(benchmark::State& state) {
    const Fixture& f = fixture();
    const CsTimerExport parsed = parse_cstimer_export(f.text).value();
    // One store serves every iteration: the untimed import below adds the 8,000 new solves, after
    // which all 10,000 are duplicates each time.
    Store store = f.fresh_store();
    (void)store.import_cstimer(parsed, 1).value();
    for (auto _ : state) {
        auto report = store.import_cstimer(parsed, 1);
        if (!report || report->duplicates != export_count) state.SkipWithError("import again");
    }
    state.SetItemsProcessed(state.iterations() * export_count);
}
BENCHMARK(BM_CsTimerImportAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
