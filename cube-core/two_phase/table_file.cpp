/*
 * Turns the search tables into one block of bytes and back. Writing gathers a byte view of each
 * part, lays the parts out after the header and directory, and hashes first the parts, then the
 * directory that holds their hashes. Loading checks the header and the directory hash, then takes
 * the parts in turn: tables become views into the given bytes, values of fixed size are copied.
 * Tables::each_part drives both directions, so its order and names belong to the format, as does
 * the result of table_hash; a change to them needs a newly written file.
 */
#include "cube-core/two_phase/table_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "cube-core/invariant.hpp"

namespace tarvolen::two_phase {
namespace {

constexpr std::array<char, 8> magic{'T', 'V', 'S', 'O', 'L', 'V', 'E', 'R'};
constexpr std::uint32_t format_version = 3;
// Written as a number, so that a file of the other byte order does not read.
constexpr std::uint32_t byte_order = 0x01020304;
constexpr std::size_t alignment = 64;

struct Header {
    std::array<char, 8> magic;
    std::uint32_t version;
    std::uint32_t byte_order;
    std::uint64_t part_count;
    std::uint64_t directory_hash;
    std::uint64_t size;  // of the whole file
    std::array<std::uint8_t, 24> reserved;
};
// The fields add up to 64 bytes with no padding, so the struct can be copied to and from the file
// as raw bytes.
static_assert(sizeof(Header) == 64 && std::is_trivially_copyable_v<Header>);

struct DirectoryEntry {
    std::array<char, 40> name;  // ends with at least one zero
    std::uint64_t offset, size, hash;
};
static_assert(sizeof(DirectoryEntry) == 64 && std::is_trivially_copyable_v<DirectoryEntry>);

// Rounds up to a multiple of 64: 64 stays 64, and 65 becomes 128.
constexpr std::size_t aligned(std::size_t n) {
    return (n + alignment - 1) / alignment * alignment;
}

template <typename T>
constexpr bool is_entries = false;
template <typename T>
constexpr bool is_entries<Entries<T>> = true;

// Each part's name and bytes, in the order of Tables::each_part.
struct Gather {
    // The spans point into the tables, which must live unchanged until write_table_file has copied
    // the bytes.
    std::vector<std::pair<std::string, std::span<const std::byte>>> parts;

    template <typename T>
    void operator()(const std::string& name, Entries<T>& entries) {
        parts.emplace_back(name, std::as_bytes(entries.span()));
    }
    template <typename T>
        requires(!is_entries<T>)
    void operator()(const std::string& name, T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        parts.emplace_back(name, std::as_bytes(std::span<const T>(&value, 1)));
    }
};

std::string_view name_of(const DirectoryEntry& entry) {
    return {entry.name.data(), std::find(entry.name.begin(), entry.name.end(), '\0')};
}

std::optional<Header> header_of(std::span<const std::byte> file) {
    if (file.size() < sizeof(Header)) return std::nullopt;
    Header header;
    // Copied rather than cast, so the header reads correctly at whatever address the bytes start.
    std::memcpy(&header, file.data(), sizeof header);
    return header;
}

// The directory of a file whose header reads, or none.
std::optional<std::vector<DirectoryEntry>> directory_of(std::span<const std::byte> file,
                                                       const Header& header) {
    // header_of has made sure of at least 64 bytes, so the subtraction cannot wrap. Dividing the
    // room left, instead of multiplying part_count, keeps a huge count from overflowing: a file of
    // 256 bytes has room for (256 - 64) / 64 = 3 entries at most.
    if (header.magic != magic || header.version != format_version ||
        header.byte_order != byte_order || header.size != file.size() ||
        header.part_count > (file.size() - sizeof(Header)) / sizeof(DirectoryEntry))
        return std::nullopt;
    std::vector<DirectoryEntry> directory(header.part_count);
    std::memcpy(directory.data(), file.data() + sizeof(Header),
                directory.size() * sizeof(DirectoryEntry));
    return directory;
}

// Points each part of the tables at its place in the file, checking it on the way.
struct Bind {
    std::span<const std::byte> file;
    const std::vector<DirectoryEntry>& directory;
    std::size_t next = 0;

    std::span<const std::byte> part(const std::string& name, std::size_t element_size,
                                    std::size_t element_alignment) {
        // Parts are matched by position as well as name, so a missing, renamed or reordered part
        // is reported at the first place that differs.
        if (next == directory.size() || name_of(directory[next]) != name)
            broken_invariant(fmt::format("the two-phase table file holds {} in its place", name));
        const DirectoryEntry& entry = directory[next++];
        // Comparing the size with the room after the offset avoids the sum offset + size, which
        // could wrap around. An empty part may start right at the end of the file.
        const bool inside = entry.offset <= file.size() && entry.size <= file.size() - entry.offset;
        // The alignment test uses the real address, not the offset, because the bytes will be read
        // in place as elements. The buffer itself must therefore be aligned well enough for the
        // element types.
        if (!inside || entry.size % element_size != 0 ||
            reinterpret_cast<std::uintptr_t>(file.data() + entry.offset) % element_alignment != 0)
            broken_invariant(fmt::format("the two-phase table {} lies in the file whole", name));
        const auto bytes = file.subspan(entry.offset, entry.size);
        if (table_hash(bytes) != entry.hash)
            broken_invariant(fmt::format("the two-phase table {} matches its hash", name));
        return bytes;
    }

    template <typename T>
    void operator()(const std::string& name, Entries<T>& entries) {
        const auto bytes = part(name, sizeof(T), alignof(T));
        entries = Entries<T>::view(
            {reinterpret_cast<const T*>(bytes.data()), bytes.size() / sizeof(T)});
    }
    template <typename T>
        requires(!is_entries<T>)
    void operator()(const std::string& name, T& value) {
        // Alignment 1 is enough here, since the value is copied out and not viewed.
        const auto bytes = part(name, sizeof(T), 1);
        if (bytes.size() != sizeof(T))
            broken_invariant(fmt::format("the two-phase table {} has its size", name));
        std::memcpy(&value, bytes.data(), sizeof(T));
    }
};

}  // namespace

std::uint64_t table_hash(std::span<const std::byte> bytes) {
    constexpr std::uint64_t k1 = 0x9e3779b97f4a7c15, k2 = 0xbf58476d1ce4e5b9,
                            k3 = 0x94d049bb133111eb;
    // Words are read in the machine's own byte order, so the hash of the same bytes differs
    // between byte orders.
    const auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + at, sizeof w);
        return w;
    };
    // Four lanes of multiplications that do not wait for each other.
    std::array<std::uint64_t, 4> lanes{k1, k2, k3, k1 ^ k3};
    std::size_t at = 0;
    // Whole blocks of 32 bytes go through the lanes, then whole words, then a tail of up to 7
    // bytes. For 45 bytes that is one block, one word and a tail of 5.
    for (; at + 32 <= bytes.size(); at += 32)
        for (int i = 0; i < 4; ++i)
            lanes[i] = std::rotl(lanes[i] + word(at + 8 * i) * k2, 31) * k1;
    // Mixing in the length tells apart inputs that differ only in zero bytes at the end, which the
    // zero-filled tail alone would not.
    std::uint64_t h = bytes.size() * k3;
    for (const std::uint64_t lane : lanes)
        h = std::rotl(h ^ lane, 27) * k1 + k2;
    for (; at + 8 <= bytes.size(); at += 8)
        h = std::rotl(h ^ word(at) * k2, 27) * k1;
    if (at < bytes.size()) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
        h ^= tail * k3;
    }
    // The shifts and multiplications spread late input, such as the tail, over all bits of the
    // result.
    h ^= h >> 30;
    h *= k2;
    h ^= h >> 27;
    h *= k3;
    return h ^ h >> 31;
}

std::vector<std::byte> write_table_file(const Tables& tables) {
    Gather gather;
    // each_part serves loading too, so it takes the tables as changeable; gathering reads.
    const_cast<Tables&>(tables).each_part(gather);
    std::vector<DirectoryEntry> directory(gather.parts.size());
    // The first part follows the whole directory: with 4 entries, 64 + 4 * 64 = 320 is already a
    // multiple of 64, so it starts at 320.
    std::size_t at = aligned(sizeof(Header) + directory.size() * sizeof(DirectoryEntry));
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const auto& [name, bytes] = gather.parts[i];
        DirectoryEntry& entry = directory[i];
        // Strictly less, so that at least one zero remains after the name for name_of to stop at.
        ensure(name.size() < entry.name.size(), "two-phase table names fit the directory");
        entry = {{}, at, bytes.size(), table_hash(bytes)};
        std::copy(name.begin(), name.end(), entry.name.begin());
        at = aligned(at + bytes.size());
    }
    // The directory must be complete before it is hashed here. By now `at` is the rounded end of
    // the last part, so the file size includes its padding.
    const Header header{magic,
                        format_version,
                        byte_order,
                        directory.size(),
                        table_hash(std::as_bytes(std::span(directory))),
                        at,
                        {}};
    // The vector starts as zeros, so the gaps between parts have fixed content and equal tables
    // give equal files.
    std::vector<std::byte> file(at);
    std::memcpy(file.data(), &header, sizeof header);
    std::memcpy(file.data() + sizeof header, directory.data(),
                directory.size() * sizeof(DirectoryEntry));
    for (std::size_t i = 0; i < directory.size(); ++i)
        std::ranges::copy(gather.parts[i].second, file.begin() + directory[i].offset);
    return file;
}

Tables load_tables(std::span<const std::byte> file) {
    const auto header = header_of(file);
    const auto directory = header ? directory_of(file, *header) : std::nullopt;
    if (!directory) broken_invariant("the two-phase table file begins with its header");
    if (table_hash(std::as_bytes(std::span(*directory))) != header->directory_hash)
        broken_invariant("the two-phase table directory matches its hash");
    Tables tables;
    Bind bind{file, *directory};
    tables.each_part(bind);
    // Bind reports parts that are missing; this catches extra ones left over at the end.
    if (bind.next != directory->size())
        broken_invariant("the two-phase table file holds the search tables and nothing more");
    return tables;
}

std::vector<TableFilePart> table_file_parts(std::span<const std::byte> file) {
    const auto header = header_of(file);
    const auto directory = header ? directory_of(file, *header) : std::nullopt;
    std::vector<TableFilePart> parts;
    // Bytes without a readable header and directory give an empty list instead of a broken
    // invariant.
    if (!directory) return parts;
    for (const DirectoryEntry& entry : *directory)
        parts.push_back({std::string(name_of(entry)), entry.offset, entry.size});
    return parts;
}

std::uint64_t table_file_id(std::span<const std::byte> file) {
    const auto header = header_of(file);
    // Returns the stored field as it stands; comparing it with the directory is left to
    // load_tables.
    return header ? header->directory_hash : 0;
}

}  // namespace tarvolen::two_phase
