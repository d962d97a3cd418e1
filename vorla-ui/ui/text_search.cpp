/*
 * Feeds the text's pieces through a matcher whose state outlives each call, so a match may
 * straddle two pieces. advance() loads a piece, scans it, books the bytes it read through
 * consume(), and puts a full match to rejected() before reporting it. The budget set in the
 * constructor ends the scan, and base_ + consumed_ stays equal to read_at_, which turns a count of
 * read bytes into a text offset. WrappingSearch::next() drains its first search before it asks the
 * second.
 */
#include "vorla-ui/ui/text_search.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_positions.hpp"

namespace vorla {

namespace {

// t[i] is the length of the longest proper prefix of p that is also a suffix of p[0..i]; "abab"
// gives 0, 0, 1, 2.
std::vector<std::uint64_t> failure_table(std::string_view p) {
    std::vector<std::uint64_t> t(p.size(), 0);
    std::uint64_t j = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        while (j > 0 && p[i] != p[j]) j = t[j - 1];
        if (p[i] == p[j]) ++j;
        t[i] = j;
    }
    return t;
}

bool word_char_or_none(std::optional<char32_t> c) { return c && is_word_char(*c); }

}  // namespace

TextSearch::TextSearch(const FieldText& text, std::string_view pattern, std::uint64_t from,
                       std::uint64_t max_start)
    : failure_(failure_table(pattern)),
      text_(&text),
      read_at_(std::min(from, text.len())),
      pattern_(pattern),
      base_(read_at_),
      max_start_(max_start) {
    const std::uint64_t n = pattern.size();
    // A match that begins at max_start ends n bytes later, so reading may go that far: from 4,
    // max_start 6 and n 3 give a stop of 9 and a budget of 5. The sum is capped, not wrapped, for
    // a huge max_start.
    const std::uint64_t reach =
        max_start > std::numeric_limits<std::uint64_t>::max() - n ? std::numeric_limits<std::uint64_t>::max()
                                                                  : n + max_start;
    const std::uint64_t stop = std::min(text.len(), reach);
    budget_ = stop > base_ ? stop - base_ : 0;
}

bool TextSearch::load_piece() {
    if (!piece_.empty()) return true;
    if (read_at_ >= text_->len()) return false;
    const TextPiece piece = text_->piece_at(read_at_);
    piece_ = piece.text.substr(read_at_ - piece.start);
    return !piece_.empty();
}

void TextSearch::consume(std::size_t bytes) {
    piece_.remove_prefix(bytes);
    read_at_ += bytes;
    budget_ -= bytes;
    consumed_ += bytes;
}

bool TextSearch::rejected(std::uint64_t start, const SearchOptions& options) const {
    if (start > max_start_) return true;
    const std::uint64_t end = start + pattern_.size();
    if (options.whole_word) {
        const FieldText& text = *text_;
        const std::optional<char32_t> before =
            text.is_char_boundary(start) ? text.char_before(start) : std::nullopt;
        const std::optional<char32_t> after = text.is_char_boundary(end) ? text.char_at(end) : std::nullopt;
        // A missing neighbour, or a match end that splits a character, counts as no word
        // character.
        if (word_char_or_none(before) || word_char_or_none(after)) return true;
    }
    // Both ranges are half-open: a match [3, 6) overlaps [5, 8) but not [6, 8).
    return std::any_of(options.excluded.begin(), options.excluded.end(),
                       [&](const auto& range) { return start < range.second && range.first < end; });
}

SearchHit TextSearch::advance(const SearchOptions& options) {
    if (pattern_.empty()) return {};
    const std::size_t n = pattern_.size();
    while (budget_ > 0 && load_piece()) {
        const char* bytes = piece_.data();
        const auto available = static_cast<std::size_t>(std::min<std::uint64_t>(piece_.size(), budget_));
        std::size_t i = 0;
        bool whole = false;
        while (i < available) {
            if (matched_ == 0) {
                // Bytes other than the pattern's first leave the matcher where it is.
                const void* first = std::memchr(bytes + i, pattern_[0], available - i);
                if (!first) {
                    i = available;
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const char*>(first) - bytes);
            }
            const char c = bytes[i++];
            while (matched_ > 0 && pattern_[matched_] != c) matched_ = failure_[matched_ - 1];
            if (pattern_[matched_] == c) ++matched_;
            if (matched_ == n) {
                // Falling back to the failure value instead of 0 keeps overlapping matches: "aa"
                // is found in "aaa" at 0 and at 1. It also keeps matched_ below n, as the index
                // into pattern_ needs.
                matched_ = failure_.back();
                whole = true;
                break;
            }
        }
        consume(i);
        if (!whole) continue;
        const std::uint64_t start = consumed_ - n + base_;
        if (!rejected(start, options)) return {true, start};
    }
    return {};
}

WrappingSearch::WrappingSearch(const FieldText& text, std::string_view pattern, std::uint64_t from,
                               bool whole_word)
    : text_(&text), pattern_(pattern), whole_word_(whole_word) {
    first_.emplace(text, pattern, from, text.len());
    // With from 5 this covers the starts 0 to 4; a match starting at 4 may still read on past
    // offset 5.
    if (from > 0) second_.emplace(text, pattern, 0, from - 1);
}

SearchHit WrappingSearch::next(std::span<const std::pair<std::uint64_t, std::uint64_t>> excluded) {
    const SearchOptions options{whole_word_, excluded};
    for (std::optional<TextSearch>* search : {&first_, &second_}) {
        if (!*search) continue;
        const SearchHit hit = (*search)->advance(options);
        if (hit.found) return hit;
        // A drained search is dropped, so later calls go straight to the second one, and once both
        // are gone they find nothing.
        search->reset();
    }
    return {};
}

}  // namespace vorla
