/*
 * Answers position questions about UTF-8 text held either as a plain string or as a rope:
 * character and grapheme steps, word ranges, line bounds and indentation widths. Offsets count
 * bytes. Character queries fetch the piece holding a byte and decode there, and word movement
 * combines them with a grapheme iterator. Line queries ask the rope when there is one, otherwise
 * they use the plain text and a table of line starts built on first use. Some queries insist on a
 * character boundary, while others clamp the offset and round it down first.
 */
#include "vorla-ui/field_text_positions.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/rope/chunked_text.hpp"

namespace vorla {
namespace {

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Decodes the character starting at `at` of `text`; broken sequences read as U+FFFD.
char32_t decode_at(std::string_view text, std::size_t at) {
    auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) return b;
    // The lead byte gives the number of continuation bytes; -1 marks a stray continuation byte
    // (0x80 to 0xBF), which cannot start a character.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. For E2
    // 82 AC, 0xE2 gives 2, then 0x82, then 0x20AC.
    char32_t c = b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        char next = text[at + static_cast<std::size_t>(i)];
        if (!is_continuation(next)) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(next) & 0x3F);
    }
    return c;
}


// The grapheme break iterator over a field's text in either form.
class Graphemes {
  public:
    explicit Graphemes(const FieldText& text)
        : source_(text.rope() ? std::unique_ptr<rope::ChunkSource>(
                                    std::make_unique<rope::RopeSource>(*text.rope()))
                              : std::make_unique<rope::StringSource>(text.piece_at(0).text)),
          breaks_(*source_) {}
    std::uint64_t next(std::uint64_t at) { return breaks_.next(at); }
    std::uint64_t prev(std::uint64_t at) { return breaks_.prev(at); }

  private:
    // Must stay declared before breaks_, which is constructed from *source_; members initialise in
    // declaration order.
    std::unique_ptr<rope::ChunkSource> source_;
    rope::GraphemeBreaks breaks_;
};

}  // namespace

bool is_word_char(char32_t c) {
    if (c == U'_') return true;
    auto cp = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    auto type = static_cast<UCharCategory>(u_charType(cp));
    // Numbers that are not decimal digits count too, such as a superscript two.
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_white_space(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

void FieldText::require_boundary(std::uint64_t offset, const char* operation) const {
    if (!is_char_boundary(offset))
        broken_invariant(fmt::format("{}: {} is not a character boundary of {} bytes", operation,
                                     offset, len()));
}

bool FieldText::is_char_boundary(std::uint64_t offset) const {
    std::uint64_t n = len();
    // Both ends are boundaries without reading a byte, so piece_at below is only asked for offsets
    // inside the text.
    if (offset == 0 || offset == n) return true;
    if (offset > n) return false;
    TextPiece piece = piece_at(offset);
    return !is_continuation(piece.text[offset - piece.start]);
}

std::uint64_t FieldText::floor_char_boundary(std::uint64_t offset) const {
    offset = std::min(offset, len());
    // Ends at 0 at the latest, which is a boundary. In "aé" (61 C3 A9) offset 2 moves back to 1.
    while (offset > 0 && !is_char_boundary(offset))
        --offset;
    return offset;
}

std::optional<char32_t> FieldText::char_before(std::uint64_t offset) const {
    if (offset == 0 || offset > len()) return std::nullopt;
    require_boundary(offset, "FieldText::char_before");
    // A character never spans two chunks, so it lies in the piece holding its last byte.
    TextPiece piece = piece_at(offset - 1);
    std::size_t at = offset - 1 - piece.start;
    // A UTF-8 character has at most three continuation bytes, so three steps back are enough to
    // reach its lead byte.
    for (int back = 0; back < 3 && at > 0 && is_continuation(piece.text[at]); ++back)
        --at;
    return decode_at(piece.text, at);
}

std::optional<char32_t> FieldText::char_at(std::uint64_t offset) const {
    if (offset >= len()) return std::nullopt;
    require_boundary(offset, "FieldText::char_at");
    TextPiece piece = piece_at(offset);
    return decode_at(piece.text, offset - piece.start);
}

std::uint64_t FieldText::next_grapheme(std::uint64_t offset) const {
    require_boundary(offset, "FieldText::next_grapheme");
    if (offset >= len()) return offset;
    return Graphemes(*this).next(offset);
}

std::uint64_t FieldText::prev_grapheme(std::uint64_t offset) const {
    require_boundary(offset, "FieldText::prev_grapheme");
    if (offset == 0) return 0;
    return Graphemes(*this).prev(offset);
}

// The character on either side of the offset picks the kind of run, which then grows both ways. In
// "foo, bar" offset 3 touches "o" and gives {0, 3}; offset 4 lies between "," and the space and
// gives {3, 5}.
std::pair<std::uint64_t, std::uint64_t> FieldText::word_range_at(std::uint64_t offset) const {
    std::uint64_t p = floor_char_boundary(offset);
    auto b = char_before(p);
    auto a = char_at(p);
    auto extend = [&](auto&& belongs) {
        std::uint64_t start = p;
        while (auto c = char_before(start)) {
            if (!belongs(*c)) break;
            start -= text::utf8_length(*c);
        }
        std::uint64_t end = p;
        while (auto c = char_at(end)) {
            if (!belongs(*c)) break;
            end += text::utf8_length(*c);
        }
        return std::pair{start, end};
    };
    if ((b && is_word_char(*b)) || (a && is_word_char(*a))) return extend(is_word_char);
    // Empty text, or white space at the very start, selects nothing.
    if (!b && (!a || is_white_space(*a))) return {p, p};
    // Punctuation and spaces form one run, but a line feed ends it, so the range stays within its
    // line.
    return extend([](char32_t c) { return !is_word_char(c) && c != U'\n'; });
}

std::uint64_t FieldText::next_word_start(std::uint64_t offset) const {
    std::uint64_t at = floor_char_boundary(offset);
    // A line feed is a stop of its own: from just before it, the move crosses only that line feed.
    if (char_at(at) == U'\n') return next_grapheme(at);
    Graphemes graphemes(*this);
    while (auto c = char_at(at)) {
        if (is_white_space(*c)) break;
        at = graphemes.next(at);
    }
    while (auto c = char_at(at)) {
        // Stops in front of a line feed, leaving it to the next call. In "foo, bar" offset 0
        // passes "foo," and the space to reach 5.
        if (!is_white_space(*c) || *c == U'\n') break;
        at = graphemes.next(at);
    }
    return at;
}

std::uint64_t FieldText::prev_word_start(std::uint64_t offset) const {
    std::uint64_t at = floor_char_boundary(offset);
    // At offset 0 char_before is empty and compares unequal, so the check for 0 can follow.
    if (char_before(at) == U'\n') return prev_grapheme(at);
    if (at == 0) return 0;
    Graphemes graphemes(*this);
    while (auto c = char_before(at)) {
        if (!is_white_space(*c) || *c == U'\n') break;
        at = graphemes.prev(at);
        if (at == 0) return 0;
    }
    // Punctuation belongs to the word here: in "foo, bar" offset 8 goes to 5, and 5 goes to 0.
    while (auto c = char_before(at)) {
        if (is_white_space(*c)) break;
        at = graphemes.prev(at);
        if (at == 0) return 0;
    }
    return at;
}

const std::vector<std::uint64_t>& FieldText::plain_line_starts() const {
    // Built only while line_starts_ is empty, so whatever changes text_ has to reset it or the
    // line queries answer for the old text.
    if (!line_starts_) line_starts_ = text_line_starts(text_.view());
    return *line_starts_;
}

std::uint64_t FieldText::line_of_byte(std::uint64_t offset) const {
    offset = std::min(offset, len());
    if (rope_) return rope_->line_of_byte(offset);
    const auto& starts = plain_line_starts();
    return static_cast<std::uint64_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                      starts.begin()) -
           1;
}

std::uint64_t FieldText::line_start(std::uint64_t offset) const {
    require_boundary(offset, "FieldText::line_start");
    if (rope_) return *rope_->line_to_byte(rope_->line_of_byte(offset));
    return plain_line_starts()[line_of_byte(offset)];
}

std::uint64_t FieldText::line_end(std::uint64_t offset) const {
    require_boundary(offset, "FieldText::line_end");
    if (rope_) {
        auto next = rope_->line_to_byte(rope_->line_of_byte(offset) + 1);
        // One byte before the next line's start is the line feed itself, so the end excludes it;
        // the last line ends at len().
        return next ? *next - 1 : len();
    }
    std::size_t lf = text_.view().find('\n', offset);
    return lf == std::string_view::npos ? len() : lf;
}

std::optional<std::uint64_t> FieldText::line_to_byte(std::uint64_t line) const {
    if (rope_) return rope_->line_to_byte(line);
    const auto& starts = plain_line_starts();
    if (line >= starts.size()) return std::nullopt;
    return starts[line];
}

bool FieldText::between_pair(std::uint64_t offset,
                             std::span<const std::pair<char32_t, char32_t>> pairs) const {
    auto before = char_before(offset);
    auto after = char_at(offset);
    if (!before || !after) return false;
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
        return pair.first == *before && pair.second == *after;
    });
}

bool FieldText::only_blanks_before(std::uint64_t offset) const {
    std::uint64_t start = line_start(offset);
    // At the line start there is nothing before the offset, which counts as false.
    if (start >= offset) return false;
    for (std::string_view piece : chunks(start, offset))
        if (piece.find_first_not_of(" \t") != std::string_view::npos) return false;
    return true;
}

std::vector<std::uint64_t> text_line_starts(std::string_view text) {
    // Text ending in a line feed gets a last, empty line: "a\n" gives {0, 2}, and empty text gives
    // {0}.
    std::vector<std::uint64_t> starts{0};
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
        starts.push_back(i + 1);
    return starts;
}

PlainLineCursor plain_line_cursor(std::string_view text, std::uint64_t offset) {
    std::size_t at = std::min<std::size_t>(offset, text.size());
    while (at > 0 && at < text.size() && is_continuation(text[at]))
        --at;
    std::string_view head = text.substr(0, at);
    std::size_t last_lf = head.rfind('\n');
    std::uint64_t line = static_cast<std::uint64_t>(std::count(head.begin(), head.end(), '\n'));
    std::uint64_t index = last_lf == std::string_view::npos ? at : at - last_lf - 1;
    return {line, index, true};
}

std::uint64_t indent_unit_width(std::string_view line, std::string_view unit) {
    // Only one unit is taken, however deep the indentation: eight spaces with a unit of four give
    // 4, while two spaces fall through and give 2.
    if (!unit.empty() && line.starts_with(unit)) return unit.size();
    if (line.starts_with('\t')) return 1;
    std::size_t spaces = line.find_first_not_of(' ');
    return spaces == std::string_view::npos ? line.size() : spaces;
}

std::uint64_t soft_tab_back_width(std::string_view line, std::uint64_t column,
                                  std::uint64_t width) {
    if (column > 0 && column <= line.size() && line[column - 1] == '\t') return 1;
    width = std::max<std::uint64_t>(width, 1);
    // Goes back to the previous tab stop: with width 4, column 6 removes 2 and column 8 removes 4.
    if (column % width != 0) return column % width;
    // The column is a multiple of the width here, so min matters only for column 0, which removes
    // nothing.
    return std::min(column, width);
}

}  // namespace vorla
