/*
 * Quotes a text one decoded character at a time: each pass decodes the front of the view, appends
 * an escape or the original bytes, and drops what it read.
 */
#include "app/quoted_text.hpp"

#include <fmt/format.h>

#include "cube-core/utf8.hpp"

namespace tarvolen {

namespace {

// Control characters and the invisible format characters that would hide or reorder text.
bool prints(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
        (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF) {
        return false;
    }
    return true;
}

}  // namespace

std::string quoted_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    while (!text.empty()) {
        const DecodedChar decoded = decode_utf8(text);
        // A genuine U+FFFD takes three bytes in UTF-8, so the size of 1 tells a bad byte from it:
        // the genuine one is copied, the bad byte is escaped.
        const bool malformed = decoded.code == U'\uFFFD' && decoded.size == 1;
        switch (decoded.code) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\t': out += "\\t"; break;
        case U'\r': out += "\\r"; break;
        case U'\n': out += "\\n"; break;
        case U'\0': out += "\\0"; break;
        default:
            if (malformed || !prints(decoded.code)) {
                out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(decoded.code));
            } else {
                out.append(text.substr(0, decoded.size));
            }
        }
        // The loop ends only because each decoded size is at least 1.
        text.remove_prefix(decoded.size);
    }
    out.push_back('"');
    return out;
}

}  // namespace tarvolen
