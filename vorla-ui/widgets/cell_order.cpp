/*
 * Orders table cells in two stages: a key of class and number rank decides first, and a walk over
 * both texts settles what the keys leave open. A sort can build each key once with cell_key and
 * hand it to compare_keyed, while compare_cells builds both keys on each call.
 */
#include "vorla-ui/widgets/cell_order.hpp"

#include <bit>
#include <cstddef>
#include <cstring>

#include "vorla-ui/blanks.hpp"
#include "vorla-ui/cell_number.hpp"
#include "vorla-ui/text/lower_case.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

// Negative values have their bits flipped and positive ones their sign set, so that the
// unsigned order of the ranks is IEEE 754 total order.
std::uint64_t total_order_rank(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Flipping makes the larger magnitude rank lower, so -2.0 comes before -1.0, and it clears the
    // sign bit, which keeps negatives below positives. -0.0 ranks directly below 0.0.
    return bits & sign_bit ? ~bits : bits | sign_bit;
}

std::size_t digit_run_end(std::string_view text, std::size_t at) {
    while (at < text.size() && is_cell_digit(text[at])) ++at;
    return at;
}

std::size_t skip_zeros(std::string_view text, std::size_t at, std::size_t end) {
    while (at < end && text[at] == '0') ++at;
    return at;
}

std::strong_ordering compare_mappings(const LowerMapping& a, const LowerMapping& b) {
    for (std::uint8_t i = 0; i < a.count && i < b.count; ++i)
        if (a.chars[i] != b.chars[i]) return a.chars[i] <=> b.chars[i];
    // A mapping that is the beginning of the other comes first.
    return a.count <=> b.count;
}

}  // namespace

CellKey cell_key(std::string_view cell) {
    if (const std::optional<double> value = parse_cell_number(cell))
        return {CellClass::number, total_order_rank(*value)};
    return {trim_blanks(cell).empty() ? CellClass::empty : CellClass::text, 0};
}

std::optional<std::strong_ordering> compare_keys(const CellKey& a, const CellKey& b) {
    if (a.cell_class != b.cell_class) return a.cell_class <=> b.cell_class;
    if (a.cell_class == CellClass::number && a.value_rank != b.value_rank)
        return a.value_rank <=> b.value_rank;
    // Two blank cells, two texts, or numbers of the same value end here, and their texts must
    // decide.
    return std::nullopt;
}

std::strong_ordering compare_keyed(const CellKey& a_key, std::string_view a, const CellKey& b_key,
                                   std::string_view b) {
    if (const std::optional<std::strong_ordering> order = compare_keys(a_key, b_key)) return *order;
    return compare_cell_text(a, b);
}

std::strong_ordering compare_cells(std::string_view a, std::string_view b) {
    return compare_keyed(cell_key(a), a, cell_key(b), b);
}

std::strong_ordering compare_cell_text(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_cell_digit(a[i]) && is_cell_digit(b[j])) {
            const std::size_t a_end = digit_run_end(a, i);
            const std::size_t b_end = digit_run_end(b, j);
            const std::size_t a_start = skip_zeros(a, i, a_end);
            const std::size_t b_start = skip_zeros(b, j, b_end);
            const std::size_t a_digits = a_end - a_start;
            const std::size_t b_digits = b_end - b_start;
            // Without leading zeros the run with more digits is the larger number, so "a9" comes
            // before "a10". Nothing is converted, so a run of any length cannot overflow.
            if (a_digits != b_digits) return a_digits <=> b_digits;
            if (const int order = std::memcmp(a.data() + a_start, b.data() + b_start, a_digits))
                return order <=> 0;
            // Runs of equal value are skipped whole even when their lengths differ, as with "07"
            // and "7"; a run of zeros only has no digits left and counts as 0.
            i = a_end;
            j = b_end;
            continue;
        }
        const auto a_byte = static_cast<unsigned char>(a[i]);
        const auto b_byte = static_cast<unsigned char>(b[j]);
        if (a_byte < 0x80 && b_byte < 0x80) {
            const char a_lower = ascii_lower(a[i]);
            const char b_lower = ascii_lower(b[j]);
            if (a_lower != b_lower)
                return static_cast<unsigned char>(a_lower) <=> static_cast<unsigned char>(b_lower);
            ++i;
            ++j;
            continue;
        }
        // One non-ASCII byte on either side is enough to decode both, so that an ASCII letter
        // still meets the other character by its lower-case mapping.
        const text::Decoded a_char = text::decode_utf8(a, i);
        const text::Decoded b_char = text::decode_utf8(b, j);
        const std::strong_ordering order =
            compare_mappings(lower_mapping(a_char.c), lower_mapping(b_char.c));
        if (order != 0) return order;
        i += a_char.length;
        j += b_char.length;
    }
    if (i < a.size()) return std::strong_ordering::greater;
    if (j < b.size()) return std::strong_ordering::less;
    // The walk found no difference, so the bytes separate "A" from "a" and put "x07" before "x7".
    return a.compare(b) <=> 0;
}

}  // namespace vorla
