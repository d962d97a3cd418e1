#pragma once
// TextSearch: one Knuth-Morris-Pratt search for a byte pattern over a range of a field text,
// reading the text once, piece by piece (a rope is never flattened), and never past its
// range. WrappingSearch chains two of them so that the whole text is searched once: from an
// offset to the end, then from the start up to matches that begin before the offset.
// Matching is byte-wise and case-sensitive; an empty pattern finds nothing.
//
// The text and the pattern are borrowed and must stay unchanged while a search is in use.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

class FieldText;

struct SearchOptions {
    bool whole_word = false;  // neither neighbour of a match may be a letter, digit or "_"
    // Matches overlapping any of these [start, end) ranges are skipped.
    std::span<const std::pair<std::uint64_t, std::uint64_t>> excluded;
};

struct SearchHit {
    bool found = false;
    std::uint64_t start = 0;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

class TextSearch {
  public:
    // Matches beginning at `from` (limited to the text) up to `max_start`.
    TextSearch(const FieldText& text, std::string_view pattern, std::uint64_t from,
               std::uint64_t max_start);

    // The next match; a later call goes on after it (overlapping matches count).
    SearchHit advance(const SearchOptions& options);

  private:
    // The current piece, loaded when the last one was read; false at the end of the text.
    bool load_piece();
    void consume(std::size_t bytes);
    bool rejected(std::uint64_t start, const SearchOptions& options) const;

    std::vector<std::uint64_t> failure_;
    const FieldText* text_;
    std::string_view piece_;  // the unread rest of the current piece
    std::uint64_t read_at_;   // text offset of piece_'s first byte
    std::uint64_t budget_;
    std::uint64_t consumed_ = 0;
    std::string_view pattern_;
    std::uint64_t matched_ = 0;
    std::uint64_t base_;
    std::uint64_t max_start_;
};

class WrappingSearch {
  public:
    WrappingSearch(const FieldText& text, std::string_view pattern, std::uint64_t from,
                   bool whole_word);

    // The next match, skipping those that overlap an excluded [start, end) range.
    SearchHit next(std::span<const std::pair<std::uint64_t, std::uint64_t>> excluded);

  private:
    std::optional<TextSearch> first_;
    std::optional<TextSearch> second_;
    const FieldText* text_;
    std::string_view pattern_;
    bool whole_word_;
};

}  // namespace vorla
