#pragma once
// Spinner: the framework's busy indicator, a self-drawn ring with an arc that turns once every
// 0.9 s. Its only state is the instant it was built at; every build renews it, so the arc
// starts again at angle 0. While painted it keeps asking for frames; it takes no input.

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/custom_widget.hpp"

namespace vorla {

class Spinner final : public CustomWidget {
  public:
    explicit Spinner(Instant start) : start_(start) {}

    Instant start() const { return start_; }
    void restart(Instant at) { start_ = at; }

    void paint(Painter& painter, const Rect& rect, const PaintContext& context) override;

  private:
    Instant start_;
};

}  // namespace vorla
