#pragma once
// RecordingAccessAdapter: an adapter that keeps every update it is handed, for tests and for
// tools that watch what a reader would be told. Whether it is active is the owner's to set.

#include <memory>
#include <utility>
#include <vector>

#include "vorla-host/access_adapter.hpp"

namespace vorla {

class RecordingAccessAdapter final : public AccessAdapter {
  public:
    // Shared with the owner, which keeps reading after the host took the adapter.
    struct Log {
        bool active = true;
        std::vector<TreeUpdate> updates;
        std::vector<Rect> places;
    };

    explicit RecordingAccessAdapter(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool active() const override { return log_->active; }
    void update(TreeUpdate update) override { log_->updates.push_back(std::move(update)); }
    void place(const Rect& on_screen) override { log_->places.push_back(on_screen); }

  private:
    std::shared_ptr<Log> log_;
};

}  // namespace vorla
