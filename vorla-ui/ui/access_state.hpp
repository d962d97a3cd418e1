#pragma once
// AccessState: what a Ui keeps between accessibility updates (the nodes as last sent, the
// ids of custom widgets' items, the counters of item, text and announcement ids, and the
// announcements queued since the last update). AccessBuild is the working record of one
// update: the item ids of the last update are taken out of it as items are found again,
// so an item keeps its id and a vanished one is simply not carried over.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/text_run_cache.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct AccessItemKey {
    WidgetId widget;
    std::uint64_t item = 0;
    bool operator==(const AccessItemKey&) const = default;
};

struct AccessItemKeyHash {
    std::size_t operator()(const AccessItemKey& key) const {
        return WidgetIdHash{}(key.widget) ^ static_cast<std::size_t>(key.item * 0xBF58476D1CE4E5B9ull);
    }
};

using AccessItemIds = std::unordered_map<AccessItemKey, AccessNodeId, AccessItemKeyHash>;
using TextRunCaches = std::unordered_map<WidgetId, TextRunCache, WidgetIdHash>;

// One message queued for the screen reader.
struct Announcement {
    std::string text;
    bool assertive = false;  // read at once, interrupting; else when the reader is idle
};

struct AccessState {
    std::unordered_map<AccessNodeId, AccessNode> sent;
    TextRunCaches text_runs;  // of the text inputs shown in the last update
    AccessItemIds item_ids;
    // The same the other way round, so that an action request finds its item by its id.
    std::unordered_map<AccessNodeId, AccessItemKey> items_by_id;
    std::uint64_t next_item = 0;
    std::uint64_t run_key_counter = 0;
    std::vector<Announcement> pending;
    std::uint64_t announcement_counter = 0;
    std::optional<AccessRecord> announcement;
};

struct AccessBuild {
    TextRunCaches text_runs;  // each taken out while its input is built, and put back
    std::unordered_set<WidgetId, WidgetIdHash> visited_text_inputs;
    AccessItemIds old_item_ids;  // ids are taken out as their items come again
    AccessItemIds item_ids;
    std::uint64_t next_item = 0;
    std::uint64_t run_key_counter = 0;
    std::vector<AccessRecord> changed;  // group and run nodes, sent as they are
    // What the window and the clipping ancestors of the widget being built let show, in
    // window pixels; nodes outside it are marked offscreen. None: no limit.
    std::optional<Rect> shown_area;

    // Takes the item ids and counters out of the state for one update.
    static AccessBuild begin(AccessState& state);
    // Puts the new item ids, counters and the run caches of the visited inputs back.
    void finish(AccessState& state);
};

// The current announcement node: a new one when announcements are pending (taking them
// all), else the one made last; none before the first announcement.
const std::optional<AccessRecord>& announcement_node(AccessState& state);

class Ui;
// The first descendant of `id` (itself left out), children before their subtrees, whose node
// in `nodes` is selected.
std::optional<AccessNodeId> access_selected_descendant(
    const Ui& ui, WidgetId id, const std::unordered_map<AccessNodeId, const AccessNode*>& nodes);

}  // namespace vorla
