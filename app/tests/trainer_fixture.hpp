#pragma once
// A Trainer page over a database in a temporary folder, with a wall clock the test sets, a
// fixed seed and the program's own solver; its internals through TrainerPageProbe.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/tests/trainer_page_probe.hpp"
#include "app/trainer/trainer_page.hpp"
#include "storage/tests/temp_db.hpp"

namespace tarvolen::testing {

using namespace std::chrono_literals;

struct TrainerFixture : ::testing::Test {
    TempDb db;
    std::chrono::system_clock::time_point wall =
        std::chrono::system_clock::time_point{} + 1'700'000'000s;
    const Instant t0 = Instant{} + 1000s;

    TrainerSources sources() {
        return TrainerSources{[this] { return wall; }, nullptr, 7};
    }

    // The page's fields and own steps, as the tests set them up and read them.
    static TrainerPageProbe probe(TrainerPage& page) { return TrainerPageProbe{page}; }

    TrainerPage open() {
        auto page = TrainerPage::open(db.path(), sources());
        if (!page) ADD_FAILURE() << page.error().format();
        return std::move(page.value());
    }

    // A page on `kind` with only `cases` chosen, timed with the keyboard timer.
    TrainerPage open_with(CaseKind kind, const std::vector<Case>& cases) {
        TrainerPage page = open();
        if (kind != page.set()) probe(page).change_set(kind, std::nullopt);
        probe(page).save_selection(cases, std::nullopt);
        page.restart_attempt(std::nullopt);
        return page;
    }

    std::int64_t wall_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
    }

    // The drills table's rows as "case:recognition:execution:skipped:moves", oldest first.
    std::string stored_drills() const {
        return db.query(
            "SELECT group_concat(case_name || ':' || ifnull(recognition_ms, '-') || ':' || "
            "ifnull(execution_ms, '-') || ':' || skipped || ':' || moves || ':' || "
            "ifnull(device, '-'), ' | ') FROM (SELECT * FROM drills ORDER BY id)");
    }
};

}  // namespace tarvolen::testing
