#pragma once
// The figures of a stored attempt that the trainer's summaries show, read without copying
// its turns.

#include <cstdint>
#include <optional>

#include "storage/drill_records.hpp"
#include "trainer/drill_result.hpp"

namespace tarvolen {

// The attempt's total as DrillResult::total_ms counts it; none when it has none.
inline std::optional<std::uint32_t> stored_total_ms(const StoredDrill& drill) {
    return DrillResult{{}, drill.recognition_ms, drill.execution_ms, drill.drill_case, drill.skipped}
        .total_ms();
}

}  // namespace tarvolen
