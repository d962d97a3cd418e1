/*
 * Advances, removes and finishes the hooks in the per-widget lists, which own them, so taking an
 * entry out destroys its hook.
 */
#include "vorla-ui/ui/widget_hooks.hpp"

#include <algorithm>

namespace vorla {

void WidgetHooks::run_all(Instant now) {
    table_.retain([now](WidgetId, HookList& list) {
        run_widget(list, now);
        return !list.empty();
    });
}

void WidgetHooks::run_widget(HookList& list, Instant now) {
    std::size_t kept = 0;
    // Compacts in place: if the second of three hooks is done, the third moves to index 1 and the
    // list shrinks to two.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].hook->advance(now)) {
            list[i].hook.reset();
            continue;
        }
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

void WidgetHooks::remove(HookList& list, std::uint64_t key) {
    std::erase_if(list, [key](const HookEntry& entry) { return entry.key == key; });
}

void WidgetHooks::remove_keyed(WidgetId id, std::uint64_t key) {
    if (HookList* list = table_.find(id)) remove(*list, key);
}

bool WidgetHooks::any_running() const {
    bool running = false;
    table_.for_each([&](WidgetId, const HookList& list) {
        // The callback cannot end the walk, so once a running hook is found the remaining lists
        // are skipped.
        if (running) return;
        running = std::any_of(list.begin(), list.end(),
                              [](const HookEntry& entry) { return entry.hook->is_running(); });
    });
    return running;
}

// Finished hooks stay in their lists until a later advance reports them done or they are removed.
void WidgetHooks::finish_all() {
    table_.for_each([](WidgetId, HookList& list) {
        for (HookEntry& entry : list)
            entry.hook->finish();
    });
}

}  // namespace vorla
