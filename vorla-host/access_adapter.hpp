#pragma once
// AccessAdapter: a window's bridge to the platform's screen reader. It is made with the hidden
// window, before the window is first shown, so that the reader never sees a window without a
// tree. While it is not active no tree update is built at all. The reader's requests (the
// initial tree, an action, the reader leaving) come back to the host as SystemEvent::Access
// on the loop's thread. InactiveAccessAdapter reports no reader and posts nothing.
//
// Node bounds are window coordinates; a reader asks for the screen's too, so the host tells
// the adapter where the window's client area lies whenever that changes.

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"

namespace vorla {

class AccessAdapter {
  public:
    virtual ~AccessAdapter() = default;
    // Whether a screen reader listens, so that frames hand it tree updates.
    virtual bool active() const = 0;
    // The nodes that changed since the last update, or a whole tree.
    virtual void update(TreeUpdate update) = 0;
    // The window's client area on the screen, physical pixels: told once the adapter is
    // made and again after every move or resize.
    virtual void place(const Rect& on_screen) = 0;
};

class InactiveAccessAdapter final : public AccessAdapter {
  public:
    bool active() const override { return false; }
    void update(TreeUpdate) override {}
    void place(const Rect&) override {}
};

}  // namespace vorla
