#pragma once
// SecretStackWipe: made at the top of each Ui entry point that may handle a password's text
// (input, keys, restyles, set texts, rebuilds, layout, paint, accessibility); as the entry
// returns it wipes the dead stack below it (wipe_dead_stack) if a password field lived when it
// began or lives when it ends. A page without one pays a comparison. The entry does its work in
// a member function kept out of line, so that none of that work's frames lie in the entry's
// own frame, above the wiped region.

#include "vorla-ui/base/dead_stack.hpp"
#include "vorla-ui/ui/node_table.hpp"

namespace vorla {

class SecretStackWipe {
  public:
    explicit SecretStackWipe(const NodeTable& nodes) : nodes_(nodes), armed_(nodes.secret_count() != 0) {}
    ~SecretStackWipe() {
        if (armed_ || nodes_.secret_count() != 0) wipe_dead_stack();
    }
    SecretStackWipe(const SecretStackWipe&) = delete;
    SecretStackWipe& operator=(const SecretStackWipe&) = delete;

  private:
    const NodeTable& nodes_;
    bool armed_;
};

}  // namespace vorla
