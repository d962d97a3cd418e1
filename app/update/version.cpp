/*
 * Splits a version text at its dots into numbers and compares two such lists, so 1.10 is newer
 * than 1.9 because 10 exceeds 9.
 */
#include "app/update/version.hpp"

#include <algorithm>
#include <charconv>

#include "app/quoted_text.hpp"

namespace tarvolen {

namespace {

bool read_part(std::string_view piece, std::uint64_t& value) {
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty() || !std::ranges::all_of(piece, [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // With only digits left, from_chars can fail only on a value above 2^64 - 1.
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return ec == std::errc{} && end == piece.data() + piece.size();
}

}  // namespace

std::expected<Version, std::string> parse_version(std::string_view text) {
    Version parts;
    std::string_view rest = text;
    while (true) {
        const std::size_t dot = rest.find('.');
        std::uint64_t value = 0;
        // An empty piece fails too, so "1..2" and "1." are both refused; the error quotes the
        // whole text, not the piece.
        if (!read_part(rest.substr(0, dot), value)) {
            return std::unexpected(quoted_text(text) + " is not a version like 1.2.3");
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) return parts;
        rest.remove_prefix(dot + 1);
    }
}

bool version_is_newer(std::span<const std::uint64_t> release,
                      std::span<const std::uint64_t> current) {
    return std::ranges::lexicographical_compare(current, release);
}

}  // namespace tarvolen
