#pragma once
// RecentTurns: the cube's latest turns as the Play page lists them, oldest first. It holds at
// most `limit`: a turn past it drops the oldest, so a long session never grows the list.

#include <cstddef>
#include <deque>

#include "cube-core/move.hpp"

namespace tarvolen {

// A cube turn as the Play page lists it.
struct RecentTurn {
    Face face;
    TurnAmount amount;
};

class RecentTurns {
  public:
    static constexpr std::size_t limit = 24;

    void add(RecentTurn turn) {
        if (turns_.size() >= limit) turns_.pop_front();
        turns_.push_back(turn);
    }
    void clear() { turns_.clear(); }

    bool empty() const { return turns_.empty(); }
    std::size_t size() const { return turns_.size(); }
    const RecentTurn& operator[](std::size_t index) const { return turns_[index]; }
    const RecentTurn& front() const { return turns_.front(); }
    auto begin() const { return turns_.begin(); }
    auto end() const { return turns_.end(); }

  private:
    std::deque<RecentTurn> turns_;
};

}  // namespace tarvolen
