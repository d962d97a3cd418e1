#include "cube-core/two_phase/tables.hpp"

#include <memory>
#include <mutex>

namespace tarvolen::two_phase {

const Tables& tables() {
    static std::once_flag once;
    static std::unique_ptr<const Tables> built;
    std::call_once(once, [] {
        auto t = std::make_unique<Tables>();
        t->moves = MoveTables::build();
        t->pruning = PruningTables::build(t->moves);
        built = std::move(t);
    });
    return *built;
}

}  // namespace tarvolen::two_phase
