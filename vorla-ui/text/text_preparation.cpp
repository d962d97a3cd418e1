/*
 * Scans UTF-8 text character by character to replace separators, find emoji stretches and settle
 * paragraph direction before shaping. The separator and direction-mark functions return a view of
 * the input when nothing changes, so the caller must keep that text alive as long as the result.
 * mark_paragraph_direction builds on base_direction, and character classes come from ICU.
 */
#include "vorla-ui/text/text_preparation.hpp"

#include <unicode/uchar.h>

#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

using text::decode_utf8;

namespace {

// The byte scan of the quick test: 0x1C..0x1E, and the last bytes of U+0085 (C2 85) and
// U+2029 (E2 80 A9).
bool may_hold_separator(std::string_view text) {
    // A hit is only a hint: 0xA9 also ends U+00E9 (C3 A9). replace_separators decodes the text to
    // confirm it, and most texts skip that cost.
    for (unsigned char b : text)
        if ((b >= 0x1C && b <= 0x1E) || b == 0x85 || b == 0xA9) return true;
    return false;
}

// Replaces the separators in place; answers whether any was there.
bool replace_separators(std::string_view text, std::string* out) {
    // With a null `out` this only tests. Otherwise `out` must hold the same bytes as `text`, since
    // offsets found in one are written in the other.
    bool found = false;
    for (std::size_t at = 0; at < text.size();) {
        auto d = decode_utf8(text, at);
        if (d.length == 1 && d.c >= 0x1C && d.c <= 0x1E) {
            found = true;
            if (out) (*out)[at] = 0x1F;
        } else if (d.c == 0x85 && d.length == 2) {
            found = true;
            if (out) (*out)[at + 1] = char(0x86);
        } else if (d.c == 0x2029) {
            found = true;
            if (out) (*out)[at + 2] = char(0xA8);
        }
        at += d.length;
    }
    return found;
}

bool in_emoji_block(char32_t c) {
    return c >= 0x1F000 && c <= 0x1FAFF;
}

bool continues_emoji(char32_t c) {
    // The zero width joiner, the enclosing keycap, variation selector 16, the skin tones and the
    // tag characters: they extend a run but do not start one by themselves.
    return c == 0x200D || c == 0x20E3 || c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

UCharDirection bidi_class(char32_t c) {
    return u_charDirection(UChar32(c));
}

bool is_strong(UCharDirection d) {
    return d == U_LEFT_TO_RIGHT || d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

}  // namespace

CowText neutralize_line_separators(std::string_view text) {
    // The test pass runs first so that a string is allocated only when a separator is really
    // present.
    if (!may_hold_separator(text) || !replace_separators(text, nullptr)) return CowText(text);
    std::string copy(text);
    replace_separators(text, &copy);
    return CowText(std::move(copy));
}

std::string neutralize_line_separators_owned(std::string text) {
    if (!may_hold_separator(text) || !replace_separators(text, nullptr)) return text;
    std::string copy = text;
    replace_separators(text, &copy);
    return copy;
}

std::vector<EmojiRun> emoji_runs(std::string_view text) {
    std::vector<EmojiRun> runs;
    std::size_t at = 0;
    while (at < text.size()) {
        auto d = decode_utf8(text, at);
        std::size_t next = at + d.length;
        bool starts = in_emoji_block(d.c);
        // A character outside the block starts a run when variation selector 16 follows: U+2764
        // U+FE0F gives bytes 0 to 6.
        if (!starts && next < text.size()) starts = decode_utf8(text, next).c == 0xFE0F;
        if (!starts) {
            at = next;
            continue;
        }
        std::size_t end = next;
        bool after_joiner = d.c == 0x200D;
        while (end < text.size()) {
            auto n = decode_utf8(text, end);
            // Whatever follows a joiner belongs to the run, so U+1F468 U+200D U+1F469 is one run
            // of 4 + 3 + 4 = 11 bytes.
            if (!after_joiner && !continues_emoji(n.c)) break;
            after_joiner = n.c == 0x200D;
            end += n.length;
        }
        if (!runs.empty() && runs.back().end == at)
            runs.back().end = end;
        else
            runs.push_back({at, end});
        at = end;
    }
    return runs;
}

std::optional<TextDirection> base_direction(std::string_view text) {
    // Depth of open isolates. Strong characters count only at depth 0, and a closing mark without
    // an opener is ignored so the depth cannot go negative.
    int isolates = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto d = decode_utf8(text, at);
        at += d.length;
        UCharDirection cls = bidi_class(d.c);
        if (cls == U_BLOCK_SEPARATOR) break;
        if (cls == U_LEFT_TO_RIGHT_ISOLATE || cls == U_RIGHT_TO_LEFT_ISOLATE ||
            cls == U_FIRST_STRONG_ISOLATE) {
            ++isolates;
        } else if (cls == U_POP_DIRECTIONAL_ISOLATE) {
            if (isolates > 0) --isolates;
        } else if (isolates == 0 && is_strong(cls)) {
            return cls == U_LEFT_TO_RIGHT ? TextDirection::LeftToRight : TextDirection::RightToLeft;
        }
    }
    return std::nullopt;
}

// Compares the paragraph's base direction with its last strong character before the trailing white
// space, and appends a mark of that character's direction when they differ.
CowText mark_paragraph_direction(std::string_view text) {
    // Trailing white space, walked backwards.
    std::size_t body_end = text.size();
    bool segment_separator = false;
    while (body_end > 0) {
        std::size_t start = body_end - 1;
        // Steps back over continuation bytes to the character's first byte, as decoding must begin
        // there.
        while (start > 0 && !text::is_char_boundary(text, start))
            --start;
        auto d = decode_utf8(text, start);
        if (!u_isUWhiteSpace(UChar32(d.c))) break;
        // A tab, for example, is both white space and a segment separator; one in the trailing
        // space leaves the text unmarked.
        if (bidi_class(d.c) == U_SEGMENT_SEPARATOR) segment_separator = true;
        body_end = start;
    }
    if (body_end == text.size() || segment_separator) return CowText(text);
    std::string_view body = text.substr(0, body_end);
    auto base = base_direction(body);
    if (!base) return CowText(text);
    std::optional<TextDirection> last;
    for (std::size_t end = body.size(); end > 0 && !last;) {
        std::size_t start = end - 1;
        while (start > 0 && !text::is_char_boundary(body, start))
            --start;
        UCharDirection cls = bidi_class(decode_utf8(body, start).c);
        if (is_strong(cls))
            last = cls == U_LEFT_TO_RIGHT ? TextDirection::LeftToRight : TextDirection::RightToLeft;
        end = start;
    }
    // Latin letters followed by Hebrew ones and a space have a left-to-right base but end right to
    // left, so U+200F is added. Being appended, it shifts no existing offset.
    if (!last || *last == *base) return CowText(text);
    std::string marked(text);
    marked += *last == TextDirection::RightToLeft ? "\u200F" : "\u200E";
    return CowText(std::move(marked));
}

void wipe_text(std::string& text) {
    wipe_string(text);
}

}  // namespace vorla
