/*
 * Keeps a bounded number of shaped words, found through a hash table with linear probing. Entries
 * stay at fixed places in one vector, and slots refer to them by index plus one, so 0 marks an
 * empty slot. When the cache is full, a hand circles the entries and reuses the first whose `used`
 * flag is clear. make_room does not look for an existing entry, so a key should be looked up with
 * find first, using the same hash.
 */
#include "vorla-ui/text/word_cache.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vorla-ui/text/secret.hpp"

namespace vorla::text {

namespace {

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

// Folds the high bits into the low ones, which choose the slot.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

std::uint32_t tag_of(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

// Room for every entry is reserved at once (the memory is only touched as words come),
// and the slots are never rehashed.
WordCache::WordCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
    entries_.reserve(capacity_);
    // A power of two lets a mask replace the modulo, and a table at most half full guarantees that
    // each probe meets an empty slot. A capacity of 100 gives 256 slots.
    slots_.assign(std::bit_ceil(capacity_ * 2), Slot{});
}

std::uint64_t WordCache::hash_of(const WordKey& key) {
    std::uint64_t h =
        (std::uint64_t(key.face) << 33) ^ (std::uint64_t(key.script) << 1) ^ std::uint64_t(key.rtl);
    // The size is hashed by its bits, and matches() compares it the same way; both must agree or
    // equal keys would be missed.
    h = (h ^ std::bit_cast<std::uint32_t>(key.size)) * kMul;
    const char* p = key.text.data();
    std::size_t n = key.text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * kMul;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, p, n);
        // The tail is padded with zeros, so its length is mixed in to tell real zero bytes from
        // padding.
        h = (h ^ chunk ^ (std::uint64_t(n) << 56)) * kMul;
    }
    return mix(h ^ key.text.size());
}

bool WordCache::matches(const Entry& e, const WordKey& key, std::uint64_t hash) {
    return e.hash == hash && e.face == key.face &&
           std::bit_cast<std::uint32_t>(e.size) == std::bit_cast<std::uint32_t>(key.size) &&
           e.script == key.script && e.rtl == key.rtl && std::string_view(e.text) == key.text;
}

WordCache::Entry* WordCache::find(const WordKey& key, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tag_of(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = slots_[i];
        if (slot.entry == 0) return nullptr;
        // The tag holds the hash's upper half, so most foreign slots are passed without touching
        // their entry.
        if (slot.tag != tag) continue;
        Entry& e = entries_[slot.entry - 1];
        if (matches(e, key, hash)) return &e;
    }
}

bool WordCache::contains(const WordKey& key) const {
    // find() changes nothing, so the cast is sound, and asking does not mark the word as used.
    return const_cast<WordCache*>(this)->find(key, hash_of(key)) != nullptr;
}

void WordCache::prefetch(const WordKey& key) const {
    __builtin_prefetch(&slots_[hash_of(key) & (slots_.size() - 1)]);
}

void WordCache::wipe() {
    for (Entry& entry : entries_) wipe_string(entry.text);
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
    // Entries fill from index 0 again, so the hand restarts there too.
    hand_ = 0;
}

WordCache::Entry& WordCache::make_room(const WordKey& key, std::uint64_t hash) {
    std::uint32_t at;
    if (entries_.size() < capacity_) {
        at = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        // Words found since the hand last passed get another round; the first one that was
        // not is the one unused for longest.
        while (entries_[hand_].used) {
            // Clearing flags on the way bounds the search: after one full turn the hand meets an
            // entry already cleared.
            entries_[hand_].used = false;
            hand_ = (hand_ + 1) % capacity_;
        }
        at = static_cast<std::uint32_t>(hand_);
        hand_ = (hand_ + 1) % capacity_;
        // Must happen before the entry's hash is overwritten, because unindex finds the slot
        // through the old one.
        unindex(at);
    }
    Entry& e = entries_[at];
    e.hash = hash;
    e.face = key.face;
    e.size = key.size;
    e.script = key.script;
    e.rtl = key.rtl;
    e.used = false;
    e.text.assign(key.text);
    e.glyphs.clear();
    index(at);
    return e;
}

void WordCache::index(std::uint32_t entry) {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = entries_[entry].hash;
    std::size_t i = hash & mask;
    while (slots_[i].entry != 0)
        i = (i + 1) & mask;
    slots_[i] = {entry + 1, tag_of(hash)};
}

// Removes the entry's slot without leaving a gap that would make find() stop too early for later
// words of the same probe run.
void WordCache::unindex(std::uint32_t entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = entries_[entry].hash & mask;
    while (slots_[i].entry != entry + 1)
        i = (i + 1) & mask;
    // Backward-shift deletion: later entries of the probe run move into the hole unless
    // their home slot lies after it.
    for (std::size_t j = (i + 1) & mask; slots_[j].entry != 0; j = (j + 1) & mask) {
        const std::size_t home = entries_[slots_[j].entry - 1].hash & mask;
        // With the hole at 5 and an entry at 7, home 6 stays but home 4 moves into 5. The second
        // form handles runs that wrap: in 8 slots with the hole at 6 and an entry at 1, home 7
        // stays and home 5 moves.
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = {};
}

}  // namespace vorla::text
