#pragma once
// AccessAdapter: a window's bridge to the platform's screen reader. It must exist before
// the window is first shown. The bridge is built elsewhere; until then every window gets an
// InactiveAccessAdapter, which reports no screen reader and posts nothing.

namespace vorla {

class AccessAdapter {
  public:
    virtual ~AccessAdapter() = default;
    // Whether a screen reader listens, so that frames hand it tree updates.
    virtual bool active() const = 0;
};

class InactiveAccessAdapter final : public AccessAdapter {
  public:
    bool active() const override { return false; }
};

}  // namespace vorla
