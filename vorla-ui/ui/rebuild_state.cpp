/*
 * Hands out one record per parent and takes them all back at once. record() finds a parent by its
 * packed id or, when it is new, resets the next slot of records_. clear() sets used_ back to zero
 * without destroying records, so their vectors keep their room, and stale contents stay until
 * record() resets the slot.
 */
#include "vorla-ui/ui/rebuild_state.hpp"

namespace vorla {

namespace {

std::uint64_t bits(WidgetId id) {
    return std::uint64_t{id.generation} << 32 | id.slot;
}

}  // namespace

void ParentRecord::reset(WidgetId for_parent) {
    parent = for_parent;
    indexed = false;
    plain.clear();
    popups.clear();
    keyed.clear();
    next_with_key.clear();
    first_with_key.clear();
    plain_built = 0;
    popups_built = 0;
    built.clear();
}

ParentRecord& RebuildState::record(WidgetId parent) {
    const auto [index, made] = index_.try_emplace(bits(parent), static_cast<std::uint32_t>(used_));
    if (!made) return records_[*index];
    // Growing records_ can move the records already in it, so a ParentRecord reference or pointer
    // holds only until a new parent is recorded.
    if (used_ == records_.size()) records_.emplace_back();
    ParentRecord& fresh = records_[used_++];
    fresh.reset(parent);
    return fresh;
}

ParentRecord* RebuildState::find(WidgetId parent) {
    const std::uint32_t* index = index_.find(bits(parent));
    return index ? &records_[*index] : nullptr;
}

void RebuildState::clear() {
    popups_opened.clear();
    created.clear();
    reused.clear();
    reused_in_order.clear();
    removal.clear();
    saved_root.reset();
    next_is_popup = false;
    index_.clear();
    used_ = 0;
}

}  // namespace vorla
