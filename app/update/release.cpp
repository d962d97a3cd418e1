/*
 * Reads a release note from JSON into a Release. read_release looks at the kind of the outermost
 * value and hands the reader to read_object or read_array; both store values through read_field,
 * which goes by an index into field_names. The first error ends the reading, and a partly filled
 * Release is never returned.
 */
#include "app/update/release.hpp"

#include <array>

#include <fmt/format.h>

namespace tarvolen {

namespace {

// The order is a contract: read_field picks the member by this index, and the array form must list
// its values in the same order.
constexpr std::array<std::string_view, 4> field_names = {"version", "file", "sha256", "size"};

// Index 3 is the number; 0, 1 and 2 are strings. The values are stored as they come:
// check_release_note looks at the file name and the version afterwards.
std::expected<void, JsonError> read_field(JsonReader& reader, Release& release, std::size_t field) {
    if (field == 3) {
        auto size = reader.read_u64("u64");
        if (!size) return std::unexpected(size.error());
        release.size = *size;
        return {};
    }
    auto text = reader.read_string("a string");
    if (!text) return std::unexpected(text.error());
    std::string& target = field == 0 ? release.version : field == 1 ? release.file : release.sha256;
    target = std::move(*text);
    return {};
}

std::expected<void, JsonError> read_object(JsonReader& reader, Release& release) {
    if (auto begun = reader.begin_object(); !begun) return begun;
    std::array<bool, 4> seen{};
    while (true) {
        auto key = reader.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) break;
        // Ends at 4 when no name matches, which marks an unknown key.
        std::size_t field = 0;
        while (field < field_names.size() && field_names[field] != **key) ++field;
        if (field == field_names.size()) {
            if (auto skipped = reader.skip_value(); !skipped) return skipped;
            continue;
        }
        // Checked before the value is read, so a repeated key cannot replace the first value.
        if (seen[field]) {
            return std::unexpected(reader.error_after(fmt::format("duplicate field `{}`", **key)));
        }
        seen[field] = true;
        if (auto read = read_field(reader, release, field); !read) return read;
    }
    // Of several missing fields, the first in field_names order is the one reported.
    for (std::size_t field = 0; field < field_names.size(); ++field) {
        if (!seen[field]) {
            return std::unexpected(
                reader.error_after(fmt::format("missing field `{}`", field_names[field])));
        }
    }
    return {};
}

std::expected<void, JsonError> read_array(JsonReader& reader, Release& release) {
    if (auto begun = reader.begin_array(); !begun) return begun;
    for (std::size_t field = 0; field < field_names.size(); ++field) {
        auto more = reader.next_element();
        if (!more) return std::unexpected(more.error());
        if (!*more) {
            // `field` equals the number of elements already read: an array of two strings ends
            // with "invalid length 2".
            return std::unexpected(reader.error_after(
                fmt::format("invalid length {}, expected struct Release with 4 elements", field)));
        }
        if (auto read = read_field(reader, release, field); !read) return read;
    }
    // Asking once more after the fourth value is what catches a fifth.
    auto more = reader.next_element();
    if (!more) return std::unexpected(more.error());
    if (*more) return std::unexpected(reader.error_after("trailing characters"));
    return {};
}

}  // namespace

std::expected<Release, JsonError> read_release(std::string_view bytes) {
    JsonReader reader(bytes);
    auto kind = reader.peek();
    if (!kind) return std::unexpected(kind.error());
    Release release;
    std::expected<void, JsonError> read;
    if (*kind == JsonKind::Object) {
        read = read_object(reader, release);
    } else if (*kind == JsonKind::Array) {
        read = read_array(reader, release);
    } else {
        return std::unexpected(reader.invalid_type("struct Release"));
    }
    if (!read) return std::unexpected(read.error());
    // A complete value is not enough: the reader must also finish without error before the release
    // is handed out.
    if (auto finished = reader.finish(); !finished) return std::unexpected(finished.error());
    return release;
}

}  // namespace tarvolen
