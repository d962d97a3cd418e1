// Where a byte offset of a text input's displayed text lies among its runs.

#include "vorla-ui/ui/text_run_cache.hpp"

#include <algorithm>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/access_ids.hpp"

namespace vorla {

namespace {

constexpr const char* too_many_runs = "a paragraph wraps into fewer than a million lines";

// The index is checked before it goes into the run's id, where it has 20 bits; the highest
// accepted index is 1048574.
AccessTextPosition position_in(const RunParagraph& paragraph, std::size_t run, std::uint64_t character) {
    ensure(run < most_runs, too_many_runs);
    return AccessTextPosition{access_run_id(paragraph.key, run), character};
}

}  // namespace

// A new object has no old text to wipe. The source keeps its `secret` flag, so its destructor
// still wipes whatever its string holds.
TextRunCache::TextRunCache(TextRunCache&& other) noexcept = default;

// Fields are moved by hand so that the old mask can be wiped first, while `secret` still describes
// the old text. A field added to the struct must be added here too.
TextRunCache& TextRunCache::operator=(TextRunCache&& other) noexcept {
    if (this == &other) return *this;
    if (secret) wipe_string(text);
    reuse = other.reuse;
    composition = other.composition;
    folds = std::move(other.folds);
    wrap_width = other.wrap_width;
    layout_font_size = other.layout_font_size;
    layout_line_height = other.layout_line_height;
    font_size = other.font_size;
    family = other.family;
    weight = other.weight;
    italic = other.italic;
    text = std::move(other.text);
    paragraphs = std::move(other.paragraphs);
    groups = std::move(other.groups);
    secret = other.secret;
    return *this;
}

TextRunCache::~TextRunCache() {
    if (secret) wipe_string(text);
}

// Binary search finds the last paragraph starting at or before the offset, so paragraphs must be
// sorted by start; its runs are then scanned in order. An offset that no run there covers falls
// back to the end of the last paragraph that has runs.
AccessTextPosition TextRunCache::position_of(const std::vector<RunParagraph>& paragraphs, std::uint64_t offset) {
    auto after = std::ranges::upper_bound(paragraphs, offset, {}, &RunParagraph::start);
    const RunParagraph* paragraph =
        after == paragraphs.begin() ? (paragraphs.empty() ? nullptr : &paragraphs.front()) : &*std::prev(after);
    if (paragraph && offset >= paragraph->start) {
        const std::uint64_t within = offset - paragraph->start;
        for (std::size_t i = 0; i < paragraph->runs.size(); ++i) {
            const RunRecord& run = paragraph->runs[i];
            if (run.start <= within && within < run.end) {
                // With characters starting at 0, 1 and 3, position 3 gives index 2, and so does 2,
                // inside the second character: it rounds up to the next one.
                const auto at = std::ranges::lower_bound(run.char_starts, within);
                return position_in(*paragraph, i, static_cast<std::uint64_t>(at - run.char_starts.begin()));
            }
        }
    }
    for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it)
        if (!it->runs.empty())
            return position_in(*it, it->runs.size() - 1, it->runs.back().char_starts.size());
    broken_invariant("a text input has a run");
}

// Counts 3 and 2 give 0, 3, 5, so group g holds the paragraphs from entry g up to entry g + 1.
std::vector<std::uint64_t> group_first_lines(const std::vector<RunGroup>& groups) {
    std::vector<std::uint64_t> first{0};
    first.reserve(groups.size() + 1);
    for (const RunGroup& g : groups) first.push_back(first.back() + g.line_count);
    return first;
}

std::vector<std::uint64_t> line_keys(std::uint64_t first, std::uint64_t end, std::uint64_t count,
                                     std::span<const RunParagraph> old, std::uint64_t suffix,
                                     std::uint64_t& counter) {
    const std::uint64_t was = old.size();
    std::vector<std::uint64_t> keys;
    keys.reserve(end - first);
    for (std::uint64_t i = first; i < end; ++i) {
        // The kept end is tested first, since after a deletion an index can satisfy both tests.
        // With 6 old paragraphs, 4 new and a suffix of 2, index 2 takes the key of old 4, not old
        // 2. Adding `was` before subtracting `count` keeps the unsigned sum from wrapping.
        if (i + suffix >= count) keys.push_back(old[i + was - count].key);
        else if (i + suffix < was) keys.push_back(old[i].key);
        else keys.push_back(++counter);
    }
    return keys;
}

// The map points into the given paragraphs, so they must stay in place while it is used. For a
// repeated key the first paragraph wins.
std::unordered_map<std::uint64_t, const RunParagraph*> paragraphs_by_key(std::span<const RunParagraph> paragraphs) {
    std::unordered_map<std::uint64_t, const RunParagraph*> found;
    found.reserve(paragraphs.size());
    for (const RunParagraph& p : paragraphs) found.emplace(p.key, &p);
    return found;
}

std::uint64_t masked_offset_of(std::string_view real, std::uint64_t offset, std::size_t mask_bytes) {
    std::uint64_t characters = 0;
    // An offset inside a character counts that character: in "aé" with a 3-byte mask, offsets 2
    // and 3 both give 6.
    for (std::size_t at = 0; at < real.size() && at < offset; at += text::decode_utf8(real, at).length) ++characters;
    return characters * mask_bytes;
}

std::uint64_t real_offset_of(std::string_view real, std::uint64_t masked, std::size_t mask_bytes) {
    // Division rounds down to the character holding the masked byte, so 5 with a 3-byte mask means
    // character 1. A mask of no bytes gives 0 instead of dividing by zero.
    const std::uint64_t character = mask_bytes == 0 ? 0 : masked / mask_bytes;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < character && at < real.size(); ++i) at += text::decode_utf8(real, at).length;
    return at;
}

}  // namespace vorla
