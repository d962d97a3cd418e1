#pragma once
// The case view's chart of one case's attempts, numbered 1 to n in stored order: each
// attempt's time as a bar and how long its look took as a point, in seconds. A skipped
// attempt is a gap in both series, never a zero bar; the x axis always has room for ten.

#include <span>

#include "storage/drill_records.hpp"
#include "vorla-ui/plot/chart.hpp"

namespace tarvolen {

vorla::Chart case_attempts_chart(std::span<const StoredDrill* const> attempts);

}  // namespace tarvolen
