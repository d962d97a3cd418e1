#pragma once
// RebuildState: the state of a running keyed rebuild; the Ui holds one only while a rebuild
// runs, and keeps its room for the next one. Widget building records here what it built; the
// matching of old widgets keeps its indexes beside these.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vorla-ui/ui/u64_index.hpp"
#include "vorla-ui/ui/widget_id_set.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// What the rebuild knows of one parent (none: the top level, where the root lives).
struct ParentRecord {
    static constexpr std::uint32_t no_next = 0xFFFFFFFFu;

    WidgetId parent;

    // The parent's children as they were when the rebuild first matched under it: the
    // candidates of its builds. Later builds under the parent are no candidates.
    bool indexed = false;
    std::vector<WidgetId> plain;   // unkeyed children that are not open popups, in child order
    std::vector<WidgetId> popups;  // unkeyed open popups, in child order
    // Keyed children in child order, each key's children chained in that order.
    std::vector<WidgetId> keyed;
    std::vector<std::uint32_t> next_with_key;  // per keyed child; no_next ends a chain
    U64Index first_with_key;
    // How many unkeyed widgets were built under the parent in this rebuild, by class.
    std::uint64_t plain_built = 0;
    std::uint64_t popups_built = 0;

    // The children built under it in this rebuild, new and re-used, in build order.
    std::vector<WidgetId> built;

    void reset(WidgetId for_parent);
};

struct RebuildState {
    std::vector<WidgetId> popups_opened;  // in opening order
    WidgetIdSet created;
    WidgetIdSet reused;
    std::vector<WidgetId> reused_in_order;  // the members of `reused`, in matching order
    std::optional<WidgetId> saved_root;
    bool next_is_popup = false;  // set by Ui::popup, taken by the next build
    // Room the end of the rebuild works in.
    WidgetIdSet scratch;
    std::vector<WidgetId> removal;

    // The record of a parent, made on first use.
    ParentRecord& record(WidgetId parent);
    ParentRecord* find(WidgetId parent);
    // The records in use, in the order they were made.
    std::span<ParentRecord> records() { return {records_.data(), used_}; }

    // Forgets everything and keeps the room.
    void clear();

  private:
    U64Index index_;  // parent -> its record
    std::vector<ParentRecord> records_;
    std::size_t used_ = 0;
};

}  // namespace vorla
