#pragma once
// Ui::wiping_secrets: how each Ui entry point that may handle a password's text (input, keys,
// restyles, set texts, rebuilds, layout, paint, accessibility, the Ui's end) does its work. The
// work runs out of line, so that none of its frames lie in the entry's own frame, above the
// wiped region; as the entry returns it wipes the dead stack below it (wipe_dead_stack) if a
// password field lived when it began or lives when it ends. A page without one pays a
// comparison.

#include <memory>

#include "vorla-ui/base/dead_stack.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace secret_stack {

template <class Work>
[[gnu::noinline]] decltype(auto) out_of_line(Work& work) {
    return work();
}

// Wipes as it goes if a password field lived when it was made or lives now. The node table
// may be gone by then (the Ui's end).
class WipeAfter {
  public:
    explicit WipeAfter(const std::unique_ptr<NodeTable>& nodes) : nodes_(nodes), armed_(live(nodes)) {}
    ~WipeAfter() {
        if (armed_ || live(nodes_)) wipe_dead_stack();
    }
    WipeAfter(const WipeAfter&) = delete;
    WipeAfter& operator=(const WipeAfter&) = delete;

  private:
    static bool live(const std::unique_ptr<NodeTable>& nodes) { return nodes && nodes->secret_count() != 0; }
    const std::unique_ptr<NodeTable>& nodes_;
    bool armed_;
};

}  // namespace secret_stack

template <class Work>
decltype(auto) Ui::wiping_secrets(Work&& work) {
    const secret_stack::WipeAfter wipe(nodes_);
    return secret_stack::out_of_line(work);
}

}  // namespace vorla
