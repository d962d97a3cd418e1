#include "vorla-app/utf8_text.hpp"

#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

// Walks `bytes`; copies them into `out` when given, invalid sequences as U+FFFD. True when
// every sequence was valid.
bool scan_utf8(std::string_view bytes, std::string* out) {
    bool valid = true;
    for (std::size_t at = 0; at < bytes.size();) {
        const text::Decoded decoded = text::decode_utf8(bytes, at);
        const bool bad = decoded.c == 0xFFFD && decoded.length == 1;
        if (bad && !out) return false;
        valid = valid && !bad;
        if (out) {
            if (bad)
                text::append_utf8(*out, 0xFFFD);
            else
                out->append(bytes.substr(at, decoded.length));
        }
        at += decoded.length;
    }
    return valid;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return scan_utf8(bytes, nullptr); }

std::string lossy_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    scan_utf8(bytes, &text);
    return text;
}

}  // namespace vorla
