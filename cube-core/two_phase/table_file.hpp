#pragma once
// The table file: every part of the search tables (Tables::each_part) in one block of
// bytes. A 64-byte header names the format and holds the hash of the directory; the
// directory gives each part's name, place, size and hash; each part starts on a 64-byte
// boundary. The build writes the file with the table generator and embeds it in the
// library, so that a new process solves at once instead of building the tables first.
//
// Loading does not copy: the tables view the file's bytes, which must outlive them. The
// file is the build's own, so any part that does not match its hash is a broken invariant
// that names the part.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cube-core/two_phase/tables.hpp"

namespace tarvolen::two_phase {

std::vector<std::byte> write_table_file(const Tables& tables);
Tables load_tables(std::span<const std::byte> file);

// The directory as written, without checking hashes: for tests and measurements.
struct TableFilePart {
    std::string name;
    std::size_t offset = 0, size = 0;
};
std::vector<TableFilePart> table_file_parts(std::span<const std::byte> file);

// The hash of the directory, which covers the hash of every part: it names one content of
// the file. 0 for bytes too short to have a header.
std::uint64_t table_file_id(std::span<const std::byte> file);

// A 64-bit hash of `bytes` that finds corruption, not forgery.
std::uint64_t table_hash(std::span<const std::byte> bytes);

}  // namespace tarvolen::two_phase
