#pragma once
// TextEditConfig: the editing options of a text input (bracket pairs, quotes, comment
// markers, indentation). A widget holds an optional shared configuration; every widget
// without one uses the one process-wide default, made on first use and never changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

class CharLookahead;

// The lexical state reached after scanning part of a line.
struct ScanState {
    std::optional<char32_t> open_quote;
    bool in_line_comment = false;
    bool in_block_comment = false;

    friend bool operator==(const ScanState&, const ScanState&) = default;
};

struct TextEditConfig {
    std::vector<std::pair<char32_t, char32_t>> pairs;  // opening and closing character
    std::vector<char32_t> quotes;                       // characters that open and close a quote
    std::optional<std::string> line_comment;
    std::optional<std::pair<std::string, std::string>> block_comment;
    std::optional<char32_t> escape;                     // inside a quote, makes the next one ordinary
    std::uint32_t limit = 0xFFFFFFFF;                   // all bits set: no limit
    bool indent_with_tabs = false;
    std::uint8_t indent_width = 4;                      // spaces of one level without tabs; at least 1

    // The shared default, made once whichever thread asks first.
    static const std::shared_ptr<const TextEditConfig>& shared_default();
    // The widget's own configuration when it has one, else the default.
    static const TextEditConfig& of(const std::shared_ptr<const TextEditConfig>& own);

    // What one indentation level types: one tab, or `width` spaces.
    static std::string indent_unit(bool with_tabs, std::uint8_t width);
    // The columns one indentation level counts when indentation is measured: 4 with tabs,
    // else the indent width, at least 1.
    std::uint32_t level_columns() const;

    // The closing character of the pair `c` opens (pairs first), `c` itself for a quote.
    std::optional<char32_t> closing_for(char32_t c) const;
    // `c` closes some pair, or is a quote.
    bool is_closing(char32_t c) const;
    // `c` closes some pair (quotes do not count).
    bool closes_pair(char32_t c) const;
    // A pair may open before `c`: white space, a comma, a semicolon or a closing character.
    bool may_pair_before(char32_t c) const;
    // The state after the characters, starting in a block comment or not, with no open
    // quote; markers are matched against the coming characters.
    ScanState scan(CharLookahead& characters, bool in_block_comment) const;
    // The block-comment part of scan; false without block comment markers.
    bool in_block_comment_after(CharLookahead& characters, bool in_block_comment) const;
    // Past white space (line feeds too), the next character closes some pair.
    bool closer_follows(std::string_view text) const;
};

// The leading run of spaces and tabs.
std::string leading_indent(std::string_view text);

}  // namespace vorla
