#pragma once
// The shaped words of a font system, keyed by face, size, script, direction and text. It
// holds a fixed number of words; when full, a new word replaces the one unused for longest
// (a clock over the words, each marked when it is found), and takes over its storage, so
// text that is all new pushes out old words one at a time and allocates little once
// warm. Text engine sources only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/text/font_database.hpp"

namespace vorla::text {

struct CachedGlyph {
    std::uint32_t cluster;  // from the word's start
    float advance, x_offset, y_offset;
    std::uint32_t glyph_id;
};

struct WordKey {
    FaceId face = 0;
    float size = 0;
    std::uint32_t script = 0;  // HarfBuzz script tag
    bool rtl = false;
    std::string_view text;
};

class WordCache {
  public:
    static constexpr std::size_t kDefaultCapacity = std::size_t(1) << 16;

    explicit WordCache(std::size_t capacity = kDefaultCapacity);

    // The glyphs of a word: those kept for it, or those `shape` puts into the emptied storage
    // of a new entry (called as shape(std::vector<CachedGlyph>&)). The reference holds until
    // the next call.
    template <class Shape>
    const std::vector<CachedGlyph>& glyphs(const WordKey& key, Shape&& shape) {
        const std::uint64_t hash = hash_of(key);
        if (Entry* found = find(key, hash)) {
            found->used = true;
            return found->glyphs;
        }
        Entry& entry = make_room(key, hash);
        shape(entry.glyphs);
        return entry.glyphs;
    }

    // Whether the word is kept; does not count as a use.
    bool contains(const WordKey& key) const;
    // Starts loading the slot where looking the word up begins and nothing else, so that the
    // cache misses of several words to come overlap instead of following one another.
    void prefetch(const WordKey& key) const;
    std::size_t size() const { return entries_.size(); }
    // Zero-fills every word's text and forgets every word: for when a text shaped as plain
    // turns out to be a secret.
    void wipe();
    std::size_t capacity() const { return capacity_; }

  private:
    struct Entry {
        std::uint64_t hash = 0;
        FaceId face = 0;
        float size = 0;
        std::uint32_t script = 0;
        bool rtl = false;
        bool used = false;
        std::string text;
        std::vector<CachedGlyph> glyphs;
    };

    static std::uint64_t hash_of(const WordKey& key);
    static bool matches(const Entry& e, const WordKey& key, std::uint64_t hash);
    Entry* find(const WordKey& key, std::uint64_t hash);
    // An entry holding the key and no glyphs: a new one while there is room, else the one
    // the clock hand finds unused.
    Entry& make_room(const WordKey& key, std::uint64_t hash);
    void index(std::uint32_t entry);
    void unindex(std::uint32_t entry);

    std::size_t capacity_;
    std::vector<Entry> entries_;
    // Open addressing with linear probing, the size a power of two at least twice the
    // capacity. A slot holds entry index + 1 (0 when empty) and the high half of the
    // entry's hash, so a probe rarely touches an entry that does not match.
    struct Slot {
        std::uint32_t entry = 0;
        std::uint32_t tag = 0;
    };
    std::vector<Slot> slots_;
    std::size_t hand_ = 0;
};

}  // namespace vorla::text
