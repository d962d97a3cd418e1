/*
 * Checks a rope, text held as a tree of chunks, in its conversions between bytes, characters and
 * lines, its walks over chunks, its sharing between copies and its edits. Many tests set a limit
 * of four bytes per chunk, so that even short strings span several chunks. Results are read back
 * whole through slice and compared with plain strings, and the random edits are repeated on a
 * std::string. Lookups past the end still give an answer, while edits and slices out of bounds
 * stop the program.
 */
#include "vorla-ui/rope/rope.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vorla::rope {
namespace {

std::string flatten(const Rope& rope) {
    return rope.slice(0, rope.len_bytes());
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character: "€"
// takes three bytes and counts once. The text has to be valid UTF-8.
std::size_t chars_of(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(Rope, BuildsChunksOnCharacterBoundaries) {
    // Four-byte chunks over text mixing one- to four-byte characters.
    std::string text = "aé€😀b\nc\n";
    Rope rope(text, 4);
    EXPECT_TRUE(rope.is_well_formed());
    EXPECT_EQ(flatten(rope), text);
    EXPECT_EQ(rope.len_bytes(), text.size());
    EXPECT_EQ(rope.len_chars(), 8u);
    // Two line feeds make three lines, the last one empty.
    EXPECT_EQ(rope.len_lines(), 3u);
    // The text has 14 bytes, so chunks of at most four need at least four of them.
    EXPECT_GT(rope.chunk_count(), 3u);
    EXPECT_EQ(rope.byte_to_char(3), 2u);  // after "aé"
    EXPECT_EQ(rope.char_to_byte(3), 6u);  // "😀" starts after "aé€"
    // A position past the end is clamped to the length.
    EXPECT_EQ(rope.char_to_byte(99), text.size());
}

TEST(Rope, EmptyRopeAnswersNeutralValues) {
    Rope rope;
    EXPECT_EQ(rope.len_bytes(), 0u);
    // Even an empty text has one line, starting at byte 0.
    EXPECT_EQ(rope.len_lines(), 1u);
    EXPECT_EQ(rope.chunk_at_byte(0).text, "");
    EXPECT_EQ(rope.line_to_byte(0), 0u);
    EXPECT_EQ(rope.line_to_byte(1), std::nullopt);
    rope.insert(0, "x");
    EXPECT_EQ(flatten(rope), "x");
}

TEST(Rope, LinesCountLineFeedsOnly) {
    Rope rope("a\r\nbb\ncc", 4);
    EXPECT_EQ(rope.line_of_byte(0), 0u);
    EXPECT_EQ(rope.line_of_byte(2), 0u);  // the line feed itself is on line 0
    EXPECT_EQ(rope.line_of_byte(3), 1u);
    // Past the end this answers with the last line, whereas line_to_byte has no value for a line
    // that does not exist.
    EXPECT_EQ(rope.line_of_byte(99), 2u);
    EXPECT_EQ(rope.line_to_byte(1), 3u);
    EXPECT_EQ(rope.line_to_byte(2), 6u);
    EXPECT_EQ(rope.line_to_byte(3), std::nullopt);
}

TEST(Rope, ChunkAtByteKnowsWhereItStarts) {
    Rope rope("ab\ncd\nef", 4);
    for (std::uint64_t b = 0; b < rope.len_bytes(); ++b) {
        Chunk c = rope.chunk_at_byte(b);
        EXPECT_LE(c.byte_start, b);
        EXPECT_LT(b, c.byte_start + c.text.size());
        // line_start and char_start are the line number and character index at the chunk's first
        // byte, not at b.
        EXPECT_EQ(c.line_start, rope.line_of_byte(c.byte_start));
        EXPECT_EQ(c.char_start, rope.byte_to_char(c.byte_start));
    }
}

TEST(Rope, ChunksOfARangeForwardsAndBackwards) {
    Rope rope("0123456789", 4);
    std::string forwards;
    rope.for_each_chunk(2, 9, [&](std::string_view piece) {
        forwards += piece;
        return true;
    });
    EXPECT_EQ(forwards, "2345678");
    std::vector<std::string> backwards;
    rope.for_each_chunk_backwards(2, 9, [&](std::string_view piece) {
        backwards.emplace_back(piece);
        return true;
    });
    // The pieces come last first, but each still reads forwards. The outer ones are cut to the
    // range: "8" out of "89" and "23" out of "0123".
    EXPECT_EQ(backwards, (std::vector<std::string>{"8", "4567", "23"}));
    int seen = 0;
    // Returning false ends the walk and becomes its result: the second of three chunks stops it.
    EXPECT_FALSE(rope.for_each_chunk(0, 10, [&](std::string_view) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
}

TEST(Rope, CopiesShareTheTreeUntilEdited) {
    Rope a("hello world", 4);
    Rope b = a;
    EXPECT_TRUE(b.shares_root_with(a));
    // Only the edited copy gets a new root; the other keeps its text.
    b.insert(5, ",");
    EXPECT_FALSE(b.shares_root_with(a));
    EXPECT_EQ(flatten(a), "hello world");
    EXPECT_EQ(flatten(b), "hello, world");
}

TEST(Rope, CharacterEdits) {
    Rope rope("héllo", 4);
    rope.remove(1, 2);
    EXPECT_EQ(flatten(rope), "hllo");
    rope.insert(1, "è");
    EXPECT_EQ(flatten(rope), "hèllo");
    // Character 5 is the end, though the text has six bytes; taken as a byte offset it would land
    // before the "o".
    rope.insert(5, "!");
    EXPECT_EQ(flatten(rope), "hèllo!");
}

// Random edits against a std::string model, with tiny and ordinary chunks.
TEST(Rope, RandomEditsMatchAStringAndStayBalanced) {
    const std::string pieces[] = {"", "a", "é", "€", "😀", "\n", "xyz\n", "lorem ipsum dolor "};
    // Four bytes just hold the longest character, so the smallest limit forces the most splitting.
    for (std::size_t max_chunk : {4u, 16u, 1024u}) {
        std::mt19937 rng(42);
        std::string model;
        Rope rope(model, max_chunk);
        for (int step = 0; step < 3000; ++step) {
            std::size_t chars = chars_of(model);
            // Up to and including the end, so text is appended too.
            std::uint64_t s = rng() % (chars + 1);
            std::uint64_t e = std::min<std::uint64_t>(chars, s + rng() % 4);
            // Makes at least a third of the steps pure inserts.
            if (rng() % 3 == 0) e = s;
            const std::string& text = pieces[rng() % std::size(pieces)];
            // Starting from character positions keeps an edit from cutting a character in two.
            std::uint64_t bs = rope.char_to_byte(s);
            std::uint64_t be = rope.char_to_byte(e);
            model.replace(bs, be - bs, text);
            rope.replace_bytes(bs, be, text);
            ASSERT_EQ(rope.len_bytes(), model.size());
        }
        EXPECT_EQ(flatten(rope), model);
        EXPECT_TRUE(rope.is_well_formed()) << max_chunk;
        EXPECT_EQ(rope.len_chars(), chars_of(model));
        EXPECT_EQ(rope.len_lines(),
                  1 + static_cast<std::uint64_t>(std::count(model.begin(), model.end(), '\n')));
    }
}

TEST(Rope, ManySmallInsertsKeepChunksFullAndTheTreeShallow) {
    Rope rope(std::string(100000, 'a'), 1024);
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i)
        rope.insert(rng() % rope.len_chars(), "b");
    EXPECT_TRUE(rope.is_well_formed());
    // 105000 bytes fill at least 103 chunks of 1024.
    EXPECT_LT(rope.chunk_count(), 400u);  // not one chunk per insert
    EXPECT_LE(rope.height(), 14);
}

TEST(RopeDeath, OutOfBoundsEditsStop) {
    Rope rope("abc");
    // The statement runs in a child process, so `rope` stays "abc" for the next checks.
    EXPECT_DEATH(rope.replace_bytes(2, 9, "x"),
                 "Rope::replace_bytes: 2..9 out of bounds of 3 bytes");
    EXPECT_DEATH(rope.remove(2, 1), "Rope::remove: 2..1 out of bounds of 3 characters");
    EXPECT_DEATH(rope.slice(1, 4), "Rope::slice: 1..4 out of bounds of 3 bytes");
}

}  // namespace
}  // namespace vorla::rope
