#include "vorla-ui/ui/text_search.hpp"

#include <algorithm>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_positions.hpp"

namespace vorla {

namespace {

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
    const std::uint64_t reach =
        max_start > std::numeric_limits<std::uint64_t>::max() - n ? std::numeric_limits<std::uint64_t>::max()
                                                                  : n + max_start;
    const std::uint64_t stop = std::min(text.len(), reach);
    budget_ = stop > base_ ? stop - base_ : 0;
}

std::optional<unsigned char> TextSearch::next_byte() {
    if (piece_.empty()) {
        if (read_at_ >= text_->len()) return std::nullopt;
        const TextPiece piece = text_->piece_at(read_at_);
        piece_ = piece.text.substr(read_at_ - piece.start);
        if (piece_.empty()) return std::nullopt;
    }
    const auto byte = static_cast<unsigned char>(piece_.front());
    piece_.remove_prefix(1);
    ++read_at_;
    return byte;
}

bool TextSearch::rejected(std::uint64_t start, const SearchOptions& options) const {
    if (start > max_start_) return true;
    const std::uint64_t end = start + pattern_.size();
    if (options.whole_word) {
        const FieldText& text = *text_;
        const std::optional<char32_t> before =
            text.is_char_boundary(start) ? text.char_before(start) : std::nullopt;
        const std::optional<char32_t> after = text.is_char_boundary(end) ? text.char_at(end) : std::nullopt;
        if (word_char_or_none(before) || word_char_or_none(after)) return true;
    }
    return std::any_of(options.excluded.begin(), options.excluded.end(),
                       [&](const auto& range) { return start < range.second && range.first < end; });
}

SearchHit TextSearch::advance(const SearchOptions& options) {
    if (pattern_.empty()) return {};
    while (budget_ > 0) {
        --budget_;
        const std::optional<unsigned char> byte = next_byte();
        if (!byte) return {};
        ++consumed_;
        const auto c = static_cast<char>(*byte);
        while (matched_ > 0 && pattern_[matched_] != c) matched_ = failure_[matched_ - 1];
        if (pattern_[matched_] == c) ++matched_;
        if (matched_ < pattern_.size()) continue;
        matched_ = failure_.back();
        const std::uint64_t start = consumed_ - pattern_.size() + base_;
        if (!rejected(start, options)) return {true, start};
    }
    return {};
}

WrappingSearch::WrappingSearch(const FieldText& text, std::string_view pattern, std::uint64_t from,
                               bool whole_word)
    : text_(&text), pattern_(pattern), whole_word_(whole_word) {
    first_.emplace(text, pattern, from, text.len());
    if (from > 0) second_.emplace(text, pattern, 0, from - 1);
}

SearchHit WrappingSearch::next(std::span<const std::pair<std::uint64_t, std::uint64_t>> excluded) {
    const SearchOptions options{whole_word_, excluded};
    for (std::optional<TextSearch>* search : {&first_, &second_}) {
        if (!*search) continue;
        const SearchHit hit = (*search)->advance(options);
        if (hit.found) return hit;
        search->reset();
    }
    return {};
}

}  // namespace vorla
