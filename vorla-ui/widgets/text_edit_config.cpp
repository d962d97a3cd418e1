/*
 * Holds the editing rules of a text configuration: indentation, which characters pair up, and
 * whether a position lies in a quote or a comment. The scanner keeps its state between pieces of
 * text, so a marker cut in two by a piece boundary is still recognised. Pieces go in through feed,
 * and finish must come last, since it reads the held tail as the end of the text. scan does both
 * for a text that is already whole.
 */
#include "vorla-ui/widgets/text_edit_config.hpp"

#include <algorithm>

#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

const std::shared_ptr<const TextEditConfig>& TextEditConfig::shared_default() {
    static const std::shared_ptr<const TextEditConfig> config = std::make_shared<const TextEditConfig>();
    return config;
}

// The reference may point into the config that `own` holds, so the caller keeps that pointer alive
// while using it.
const TextEditConfig& TextEditConfig::of(const std::shared_ptr<const TextEditConfig>& own) {
    return own ? *own : *shared_default();
}

std::string TextEditConfig::indent_unit(bool with_tabs, std::uint8_t width) {
    return with_tabs ? std::string("\t") : std::string(width, ' ');
}

// Never 0: a tab level counts as 4 columns, and an indent width of 0 counts as 1.
std::uint32_t TextEditConfig::level_columns() const {
    return indent_with_tabs ? 4 : std::max<std::uint32_t>(indent_width, 1);
}

}  // namespace vorla

namespace vorla {

namespace {

// An empty marker matches nowhere; if it matched, the scanner would advance by 0 bytes and never
// end.
bool starts_with_at(std::string_view text, std::size_t at, std::string_view marker) {
    return !marker.empty() && text.substr(at, marker.size()) == marker;
}

}  // namespace

// Pairs are asked before quotes, so a character listed in both gets its pair's closer; a quote
// closes itself.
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

ScanState TextEditConfig::scan(std::string_view text, bool in_block_comment) const {
    ConfigScanner scanner(*this, in_block_comment);
    scanner.feed(text);
    return scanner.finish();
}

// Without block comment markers the answer is false whatever state was passed in, and the text is
// not scanned.
bool TextEditConfig::in_block_comment_after(std::string_view text, bool in_block_comment) const {
    if (!block_comment) return false;
    return scan(text, in_block_comment).in_block_comment;
}

// Only the first character that is not white space decides. A closing quote does not count, and
// blank or empty text gives false.
bool TextEditConfig::closer_follows(std::string_view text) const {
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        if (!is_white_space(d.c)) return closes_pair(d.c);
        at += d.length;
    }
    return false;
}

// Text made up only of spaces and tabs is returned whole.
std::string leading_indent(std::string_view text) {
    const std::size_t end = text.find_first_not_of(" \t");
    return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

// Starting inside a block comment requires a config with block comment markers, because run reads
// the closing marker without testing for it. The lookahead grows to the longest marker, in bytes.
ConfigScanner::ConfigScanner(const TextEditConfig& config, bool in_block_comment) : config_(config) {
    state_.in_block_comment = in_block_comment;
    if (config.line_comment) lookahead_ = std::max(lookahead_, config.line_comment->size());
    if (config.block_comment)
        lookahead_ = std::max({lookahead_, config.block_comment->first.size(), config.block_comment->second.size()});
}

void ConfigScanner::feed(std::string_view piece) {
    held_ += piece;
    run(false);
}

ScanState ConfigScanner::finish() {
    run(true);
    return state_;
}

void ConfigScanner::run(bool last) {
    const std::string_view text = held_;
    const TextEditConfig& c = config_;
    std::size_t at = 0;
    // Short of the end, only where every marker can be seen whole.
    while (at < text.size() && (last || text.size() - at >= lookahead_)) {
        const text::Decoded d = text::decode_utf8(text, at);
        ScanState& s = state_;
        // A newline ends an open quote and a line comment, but a block comment runs on.
        if (d.c == U'\n') {
            s.open_quote.reset();
            s.in_line_comment = false;
            at += d.length;
        } else if (s.in_line_comment) {
            at += d.length;
        } else if (s.in_block_comment) {
            if (starts_with_at(text, at, c.block_comment->second)) {
                at += c.block_comment->second.size();
                s.in_block_comment = false;
            } else {
                at += d.length;
            }
        } else if (!s.open_quote) {
            if (std::find(c.quotes.begin(), c.quotes.end(), d.c) != c.quotes.end()) {
                s.open_quote = d.c;
                at += d.length;
            } else if (c.line_comment && starts_with_at(text, at, *c.line_comment)) {
                s.in_line_comment = true;
                at += c.line_comment->size();
            } else if (c.block_comment && starts_with_at(text, at, c.block_comment->first)) {
                s.in_block_comment = true;
                at += c.block_comment->first.size();
            } else {
                at += d.length;
            }
        } else if (c.escape && d.c == *c.escape) {
            at += d.length;
            // The character after an escape is skipped unseen, so an escaped quote does not close,
            // and an escaped newline leaves the quote open.
            if (at < text.size()) at += text::decode_utf8(text, at).length;
        } else {
            if (d.c == *s.open_quote) s.open_quote.reset();
            at += d.length;
        }
    }
    // `text` is a view of held_, so the consumed bytes are removed only after the loop.
    held_.erase(0, std::min(at, held_.size()));
}

}  // namespace vorla
