#pragma once
// SeenSolves: what the Statistics page's last refresh was made from, as the number of solves
// and a fingerprint of the fields its charts and tables show of them (id, end, time,
// penalty), in order. When the front of the session still gives that fingerprint, the list
// has only grown and a refresh adds the newer solves alone; any other change (a penalty, a
// deletion, a move, an import, another session) is made again from the whole list. A solve's
// turns and scramble never change under its id. Nothing is kept per solve: a list of a
// million solves is checked in one pass over it, and two different lists share a fingerprint
// with a chance of one in 2^64.

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/solve_records.hpp"

namespace tarvolen {

class SeenSolves {
  public:
    void clear() { *this = {}; }
    void add(const StoredSolve& solve);
    std::size_t size() const { return count_; }

    // How many solves at the front of `session` are already shown: all seen ones when they
    // stand unchanged there, else none.
    std::size_t shown_count(std::span<const StoredSolve> session) const;

  private:
    static std::uint64_t step(std::uint64_t print, const StoredSolve& solve);

    std::size_t count_ = 0;
    std::uint64_t print_ = 0;
};

}  // namespace tarvolen
