/*
 * Reads the settings text by walking nested records with one shared JsonReader. read_record deals
 * with the two forms of a record and calls back with a key's position; the callbacks read that
 * value into its field, or call read_record again for a nested record. Fields start at their
 * defaults and are overwritten as values arrive. The first error travels up through the return
 * values and the half-filled settings are dropped.
 */
#include "app/settings/settings_reader.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/settings/settings_keys.hpp"

namespace tarvolen {

namespace {

using Read = std::expected<void, JsonError>;

// Reads one record in either of its forms; `read_field(i)` reads the value of key i.
template <class ReadField>
Read read_record(JsonReader& reader, std::string_view record,
                 std::span<const std::string_view> keys, ReadField&& read_field) {
    // The kind is looked at without being consumed, to choose between the two forms. In both,
    // read_field must consume exactly one value, or the reader would be out of step for the next
    // element or key.
    auto kind = reader.peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind == JsonKind::Array) {
        if (auto begun = reader.begin_array(); !begun) return begun;
        std::size_t count = 0;
        while (true) {
            auto more = reader.next_element();
            if (!more) return std::unexpected(more.error());
            // The array may end early; fields not reached keep what they held before.
            if (!*more) return {};
            // Checked once another element is known to exist, so a full-length array passes and
            // one more value fails before read_field gets a position past the keys.
            if (count == keys.size()) {
                return std::unexpected(reader.error_after(fmt::format(
                    "invalid length, expected {} with at most {} elements", record, keys.size())));
            }
            if (auto read = read_field(count++); !read) return read;
        }
    }
    if (*kind != JsonKind::Object) return std::unexpected(reader.invalid_type(record));
    if (auto begun = reader.begin_object(); !begun) return begun;
    // One bit per known key; the longest key list has 13, and a list of more than 16 would make
    // the bitset throw.
    std::bitset<16> seen;
    std::vector<std::string> unknown_seen;
    while (true) {
        auto key = reader.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) return {};
        const std::string& name = **key;
        std::size_t field = 0;
        // Ends at keys.size() when no key matches, which marks the name as unknown.
        while (field < keys.size() && keys[field] != name)
            ++field;
        const bool known = field < keys.size();
        // Unknown names are remembered by their text, so a repeated one is an error too, even
        // though its value is skipped.
        const bool again =
            known ? seen.test(field)
                  : std::find(unknown_seen.begin(), unknown_seen.end(), name) != unknown_seen.end();
        if (again) {
            return std::unexpected(
                reader.error_after(fmt::format("duplicate field `{}` in {}", name, record)));
        }
        if (!known) {
            unknown_seen.push_back(name);
            if (auto skipped = reader.skip_value(); !skipped) return skipped;
            continue;
        }
        // Marked only after the duplicate test above, or a key's first appearance would count as a
        // repeat.
        seen.set(field);
        if (auto read = read_field(field); !read) return read;
    }
}

// Passes an error on, or moves the value into its field; on an error the target is left untouched.
template <class T>
Read store(std::expected<T, JsonError> value, T& target) {
    if (!value) return std::unexpected(std::move(value.error()));
    target = std::move(*value);
    return {};
}

Read read_optional_text(JsonReader& reader, std::optional<std::string>& target) {
    auto kind = reader.peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind == JsonKind::Null) {
        // An explicit null clears the field, and the null itself must still be consumed from the
        // reader.
        target.reset();
        return reader.read_null("a string or null");
    }
    auto text = reader.read_string("a string or null");
    if (!text) return std::unexpected(std::move(text.error()));
    target = std::move(*text);
    return {};
}

Read read_trainer(JsonReader& reader, TrainerSettings& trainer) {
    return read_record(
        reader, "struct TrainerSettings", settings_keys::trainer, [&](std::size_t field) -> Read {
            if (field == 0) return read_optional_text(reader, trainer.set);
            if (field == 1) return read_optional_text(reader, trainer.cross);
            // Positions 2 to 5 map to switches 0 to 3, so field 4 gives switch 2, recognize.
            const std::size_t at = field - settings_keys::trainer_switches_from;
            bool TrainerSettings::*const target = settings_keys::trainer_switches[at];
            return store(reader.read_bool("a boolean"), trainer.*target);
        });
}

Read read_colors(JsonReader& reader, ColorSettings& colors) {
    return read_record(reader, "struct ColorSettings", settings_keys::colors,
                       [&](std::size_t field) -> Read {
                           return store(reader.read_string("a string"),
                                        colors.*settings_keys::color_fields[field]);
                       });
}

Read read_cube(JsonReader& reader, CubeSettings& cube) {
    return read_record(
        reader, "struct CubeSettings", settings_keys::cube, [&](std::size_t field) -> Read {
            // Positions 11 and 12 are taken out first; the remaining 0 to 10 index shape_fields
            // directly.
            if (field == settings_keys::cube_logo)
                return store(reader.read_bool("a boolean"), cube.logo);
            if (field == settings_keys::cube_colors) return read_colors(reader, cube.colors);
            return store(reader.read_float("f32"), cube.*settings_keys::shape_fields[field]);
        });
}

Read read_year(JsonReader& reader, std::optional<std::int16_t>& year) {
    auto kind = reader.peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind == JsonKind::Null) {
        year.reset();
        return reader.read_null("i16");
    }
    auto value = reader.read_i64("i16");
    if (!value) return std::unexpected(std::move(value.error()));
    // Checked while still 64 bits wide, because the cast below would silently wrap: 40000 would
    // become -25536.
    if (*value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max())
        return std::unexpected(
            reader.error_after(fmt::format("invalid value: integer `{}`, expected i16", *value)));
    year = static_cast<std::int16_t>(*value);
    return {};
}

}  // namespace

std::expected<Settings, JsonError> read_settings(std::string_view text) {
    JsonReader reader(text);
    Settings settings;
    // The outer record takes either form as well, so the whole text may be an array of trainer,
    // cube and year in that order.
    auto read = read_record(reader, "struct Settings", settings_keys::settings,
                            [&](std::size_t field) -> Read {
                                if (field == 0) return read_trainer(reader, settings.trainer);
                                if (field == 1) return read_cube(reader, settings.cube);
                                return read_year(reader, settings.birthday_solve_year);
                            });
    if (!read) return std::unexpected(std::move(read.error()));
    // Reading the record stops at its closing bracket; this call is what turns down further text
    // after it.
    if (auto finished = reader.finish(); !finished)
        return std::unexpected(std::move(finished.error()));
    return settings;
}

}  // namespace tarvolen
