/*
 * Works out which character closes another, how deep one indentation level is, and whether a point
 * in the text lies in a quote or a comment. The answers are read from the configuration's own
 * lists and markers, and nothing here changes them. The core is a scan that takes characters from
 * a lookahead and is in one state at a time: line comment, block comment, quote or plain text. Its
 * block comment flag goes in as a parameter and comes out in the result, so one stretch can
 * continue from another.
 */
#include "vorla-ui/ui/text_edit_config.hpp"

#include <algorithm>

#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/char_lookahead.hpp"

namespace vorla {

const std::shared_ptr<const TextEditConfig>& TextEditConfig::shared_default() {
    static const std::shared_ptr<const TextEditConfig> config = std::make_shared<const TextEditConfig>();
    return config;
}

const TextEditConfig& TextEditConfig::of(const std::shared_ptr<const TextEditConfig>& own) {
    return own ? *own : *shared_default();
}

std::string TextEditConfig::indent_unit(bool with_tabs, std::uint8_t width) {
    return with_tabs ? std::string("\t") : std::string(width, ' ');
}

// A width of 0 still counts as one column here, though indent_unit would type an empty string for
// it.
std::uint32_t TextEditConfig::level_columns() const {
    return indent_with_tabs ? 4 : std::max<std::uint32_t>(indent_width, 1);
}

}  // namespace vorla

namespace vorla {

std::optional<char32_t> TextEditConfig::closing_for(char32_t c) const {
    for (const auto& [open, close] : pairs)
        if (open == c) return close;
    if (std::find(quotes.begin(), quotes.end(), c) != quotes.end()) return c;
    return std::nullopt;
}

bool TextEditConfig::closes_pair(char32_t c) const {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.second == c; });
}

bool TextEditConfig::is_closing(char32_t c) const {
    return closes_pair(c) || std::find(quotes.begin(), quotes.end(), c) != quotes.end();
}

bool TextEditConfig::may_pair_before(char32_t c) const {
    return is_white_space(c) || c == U',' || c == U';' || is_closing(c);
}

ScanState TextEditConfig::scan(CharLookahead& characters, bool in_block_comment) const {
    ScanState s;
    s.in_block_comment = in_block_comment;
    // A marker matched ahead is taken off whole.
    const auto take_marker = [&](std::string_view marker) {
        // The count is in characters, not bytes, because each next() takes one character.
        for (std::size_t n = text::char_count(marker); n > 0; --n) characters.next();
    };
    // An empty marker counts as unset; taking it would consume nothing and the scan loop would not
    // advance.
    const auto ahead = [&](const std::optional<std::string>& marker) {
        return marker && !marker->empty() && characters.continues_with(*marker);
    };
    while (const std::optional<char32_t> c = characters.peek()) {
        // A line feed ends an open quote and a line comment, but a block comment runs on across
        // it.
        if (*c == U'\n') {
            s.open_quote.reset();
            s.in_line_comment = false;
            characters.next();
        } else if (s.in_line_comment) {
            characters.next();
        } else if (s.in_block_comment) {
            const std::optional<std::string> end =
                block_comment ? std::optional(block_comment->second) : std::nullopt;
            if (ahead(end)) {
                take_marker(*end);
                s.in_block_comment = false;
            } else {
                characters.next();
            }
        } else if (!s.open_quote) {
            const std::optional<std::string> start =
                block_comment ? std::optional(block_comment->first) : std::nullopt;
            // Quotes are tested before the comment markers, and markers are not looked for inside
            // a quote, so with // as line marker "a//b" opens no comment.
            if (std::find(quotes.begin(), quotes.end(), *c) != quotes.end()) {
                s.open_quote = *c;
                characters.next();
            } else if (ahead(line_comment)) {
                s.in_line_comment = true;
                take_marker(*line_comment);
            } else if (ahead(start)) {
                s.in_block_comment = true;
                take_marker(*start);
            } else {
                characters.next();
            }
        } else {
            // The character after an escape is taken unexamined, so in "a\"b" the middle quote
            // does not close. An escaped line feed is swallowed the same way and leaves the quote
            // open.
            characters.next();
            if (escape && *c == *escape)
                characters.next();
            else if (*c == *s.open_quote)
                s.open_quote.reset();
        }
    }
    return s;
}

bool TextEditConfig::in_block_comment_after(CharLookahead& characters, bool in_block_comment) const {
    if (!block_comment) return false;
    return scan(characters, in_block_comment).in_block_comment;
}

bool TextEditConfig::closer_follows(std::string_view text) const {
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        if (!is_white_space(d.c)) return closes_pair(d.c);
        at += d.length;
    }
    return false;
}

std::string leading_indent(std::string_view text) {
    // Text made of blanks alone, or empty, has no such position and is returned whole.
    const std::size_t end = text.find_first_not_of(" \t");
    return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

}  // namespace vorla
