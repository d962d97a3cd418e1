#pragma once
// SeenSolve: what the Statistics page's last refresh was made from, one entry per solve with
// the fields its charts and tables show. When those entries still stand unchanged at the
// front of the session, the list has only grown and a refresh adds the newer solves alone;
// any other change (a penalty, a deletion, a move, an import, another session) is made again
// from the whole list. A solve's turns and scramble never change under its id.

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/solve_records.hpp"

namespace tarvolen {

struct SeenSolve {
    std::int64_t id = 0;
    std::int64_t ended_at = 0;
    std::uint32_t time_ms = 0;
    Penalty penalty = Penalty::None;

    explicit SeenSolve(const StoredSolve& solve)
        : id(solve.id), ended_at(solve.ended_at), time_ms(solve.time_ms), penalty(solve.penalty) {}
    friend bool operator==(const SeenSolve&, const SeenSolve&) = default;
};

// How many solves at the front of `session` are already shown: all of `seen` when they stand
// unchanged there, else none.
std::size_t shown_count(std::span<const SeenSolve> seen, std::span<const StoredSolve> session);

}  // namespace tarvolen
