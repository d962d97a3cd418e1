#pragma once
// WidgetHooks: per-widget lists of small running objects (animated values and other keyed
// state), advanced once per frame by the layout pass.

#include <cstdint>
#include <memory>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/side_table.hpp"

namespace vorla {

// A running object in a widget's hook list. The Part that stored a hook finds its concrete
// type again with dynamic_cast.
class WidgetHook {
  public:
    virtual ~WidgetHook() = default;
    // Whether the hook still runs, which makes the Ui want the next frame.
    virtual bool is_running() const = 0;
    // Advances to `now`; true when the hook is done and is to be removed.
    virtual bool advance(Instant now) = 0;
    // Brings the hook to its end at once.
    virtual void finish() = 0;
};

struct HookEntry {
    std::uint64_t key = 0;  // chosen by the Part that stores the hook; keys may repeat
    std::unique_ptr<WidgetHook> hook;
};

using HookList = std::vector<HookEntry>;

class WidgetHooks {
  public:
    // The widget's list, made when missing (the side-table entry rule).
    HookList& entry(WidgetId id) { return table_.entry(id); }
    HookList* find(WidgetId id) { return table_.find(id); }

    // Runs every list, then vacates the entries whose list is empty.
    void run_all(Instant now);

    // Advances each hook in list order; a hook that is done is released at once and taken
    // out, the others keep their order.
    static void run_widget(HookList& list, Instant now);

    // Releases every hook stored under `key`, keeping the order of the others.
    static void remove(HookList& list, std::uint64_t key);

    // remove() on the widget's own list, when it has one.
    void remove_keyed(WidgetId id, std::uint64_t key);

    // Releases the widget's list with its hooks (a removed widget).
    void forget(WidgetId id) { table_.vacate(id); }

    // Whether any hook of any list is running.
    bool any_running() const;

    // Finishes every hook of every list.
    void finish_all();

    // Releases every list and every hook.
    void release() { table_.clear(); }

    std::size_t live_count() const { return table_.live_count(); }

  private:
    SideTable<HookList> table_;
};

}  // namespace vorla
