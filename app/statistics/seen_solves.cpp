#include "app/statistics/seen_solves.hpp"

#include <algorithm>

namespace tarvolen {

std::size_t shown_count(std::span<const SeenSolve> seen, std::span<const StoredSolve> session) {
    if (seen.size() > session.size()) return 0;
    const bool unchanged = std::equal(seen.begin(), seen.end(), session.begin(),
                                      [](const SeenSolve& a, const StoredSolve& b) { return a == SeenSolve(b); });
    return unchanged ? seen.size() : 0;
}

}  // namespace tarvolen
