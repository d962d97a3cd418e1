/*
 * Checks the table file in both directions: tables built and written out must equal the embedded
 * bytes, and tables loaded from bytes must read them in place and write them back unchanged. The
 * list from table_file_parts ties names to byte ranges, which lets a comparison name the part that
 * differs and lets the corruption test aim at a chosen part. The hash is also tested alone, on a
 * small buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cube-core/two_phase/embedded_tables.hpp"
#include "cube-core/two_phase/table_file.hpp"
#include "cube-core/two_phase/tables.hpp"

namespace tarvolen::two_phase {
namespace {

std::vector<std::byte> embedded_copy() {
    const auto file = embedded_table_file();
    return {file.begin(), file.end()};
}

// The result refers into parts, so the vector must outlive it.
const TableFilePart& part_named(const std::vector<TableFilePart>& parts, const std::string& name) {
    const auto at = std::ranges::find(parts, name, &TableFilePart::name);
    EXPECT_NE(at, parts.end()) << name;
    return *at;
}

// What the build embedded is what the run-time builder makes, part by part and byte by
// byte: the generator, built apart with its own options, builds the same tables.
TEST(TwoPhaseTableFile, EmbeddedFileHoldsTheBuildersBytes) {
    const std::vector<std::byte> built = write_table_file(Tables::build());
    const auto embedded = embedded_table_file();
    const auto parts = table_file_parts(built), embedded_parts = table_file_parts(embedded);
    ASSERT_EQ(parts.size(), embedded_parts.size());
    for (const TableFilePart& part : parts) {
        const TableFilePart& other = part_named(embedded_parts, part.name);
        ASSERT_EQ(other.offset, part.offset) << part.name;
        ASSERT_EQ(other.size, part.size) << part.name;
        EXPECT_TRUE(std::ranges::equal(std::span(built).subspan(part.offset, part.size),
                                       embedded.subspan(other.offset, other.size)))
            << part.name;
    }
    // The whole files are compared as well, because the header and directory bytes belong to no
    // part and the loop does not reach them.
    EXPECT_TRUE(std::ranges::equal(built, embedded));
    // Loaded tables are read in place, so the alignment of their entries depends on where the file
    // itself starts.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(embedded.data()) % 64, 0u);
}

// Loading copies nothing: the tables read the file where it lies, and writing them again
// gives the file back.
TEST(TwoPhaseTableFile, LoadedTablesViewTheFile) {
    const auto file = embedded_table_file();
    const Tables& t = tables();
    const auto inside = [&](const auto& entries) {
        const auto* at = reinterpret_cast<const std::byte*>(entries.span().data());
        return at >= file.data() && at + entries.span().size_bytes() <= file.data() + file.size();
    };
    EXPECT_TRUE(inside(t.moves.twist));
    EXPECT_TRUE(inside(t.symmetry.flip_class_conj));
    EXPECT_TRUE(inside(t.symmetry.edge_perm.moves));
    EXPECT_TRUE(std::ranges::equal(write_table_file(t), file));
    const std::vector<std::byte> copy = embedded_copy();
    // The loaded tables view copy, which therefore has to be a named vector that outlives them.
    EXPECT_TRUE(std::ranges::equal(write_table_file(load_tables(copy)), file));
}

// A corrupted file stops the program at load, naming what does not match.
TEST(TwoPhaseTableFileDeathTest, CorruptedFilesStopNamingThePart) {
    const std::vector<std::byte> file = embedded_copy();
    const auto parts = table_file_parts(file);
    struct Case {
        std::string what;
        std::size_t at;  // the byte whose bits are turned over
        std::string message;
    };
    // Picks a byte by its relative place in a part. For a size of 100, 0 gives byte 0, 0.5 gives
    // 49 and 1 gives 99; the size - 1 keeps the last one inside.
    const auto in = [&](const std::string& name, double where) {
        const TableFilePart& part = part_named(parts, name);
        return part.offset + static_cast<std::size_t>(static_cast<double>(part.size - 1) * where);
    };
    const Case cases[] = {
        {"first part", in("twist moves", 0), "the two-phase table twist moves matches its hash"},
        {"pair table", in("twist_flip distances", 0.5),
         "the two-phase table twist_flip distances matches its hash"},
        {"last part", in("near state count", 1), "the two-phase table near state count matches"},
        {"near set", in("states within 7", 1), "the two-phase table states within 7 matches"},
        {"magic", 0, "the two-phase table file begins with its header"},
        {"directory", 64 + 3, "the two-phase table directory matches its hash"},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> corrupted = file;
        // Inverting all the bits changes the byte whatever value it had.
        corrupted[c.at] = ~corrupted[c.at];
        EXPECT_DEATH(load_tables(corrupted), c.message) << c.what;
    }
    // The first bytes are intact here, yet the header check is the one that must fail, so it has
    // to notice a wrong file length too.
    const std::vector<std::byte> cut(file.begin(), file.end() - 64);
    EXPECT_DEATH(load_tables(cut), "the two-phase table file begins with its header");
}

TEST(TwoPhaseTableFile, HashSeesEveryByte) {
    std::vector<std::byte> bytes(100);
    const std::uint64_t plain = table_hash(bytes);
    // These prefixes are zeros like the full buffer, so only a hash that takes in the length can
    // tell them apart.
    for (std::size_t length : {0u, 1u, 7u, 8u, 31u, 32u, 33u, 99u})
        EXPECT_NE(table_hash(std::span(bytes).first(length)), plain) << length;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::byte{1};
        EXPECT_NE(table_hash(bytes), plain) << i;
        bytes[i] = std::byte{0};
    }
}

}  // namespace
}  // namespace tarvolen::two_phase
