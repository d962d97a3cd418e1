#pragma once
// WakeupDeadlines: the instants at which the Ui wants another frame although nothing moves
// (a chord's time-out, a tooltip's delay, scroll bars that fade). The window host sleeps
// until the earliest; the frame upkeep drops those that have passed. An instant is listed
// once however often it is asked for.

#include <algorithm>
#include <optional>
#include <vector>

#include "vorla-ui/base/instant.hpp"

namespace vorla {

class WakeupDeadlines {
  public:
    void add(Instant at) {
        if (std::find(list_.begin(), list_.end(), at) == list_.end()) list_.push_back(at);
    }

    // Drops every deadline at or before `now`, keeping the later ones in their order;
    // answers whether any went.
    bool remove_due(Instant now) {
        const auto kept = std::remove_if(list_.begin(), list_.end(),
                                         [now](Instant at) { return at <= now; });
        const bool removed = kept != list_.end();
        list_.erase(kept, list_.end());
        return removed;
    }

    std::optional<Instant> earliest() const {
        if (list_.empty()) return std::nullopt;
        return *std::min_element(list_.begin(), list_.end());
    }

    const std::vector<Instant>& list() const { return list_; }

  private:
    std::vector<Instant> list_;  // in the order asked for
};

}  // namespace vorla
