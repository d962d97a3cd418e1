/*
 * Checks the text storage behind an input: a plain string that becomes a rope at its first real
 * edit, with a revision number and a log of edits grouped into steps. The tests follow what
 * replace does to each of these, then cover flat copies, borrowed slices, chunks, comparisons and
 * clones. Revision numbers come from one counter shared by all texts, so tests compare them with
 * each other and not with fixed values, except in a fresh process. Bad ranges must stop the
 * process.
 */
#include "vorla-ui/field_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "vorla-ui/tests/allocation_count.hpp"

namespace vorla {
namespace {

// Collects the text piece by piece through write_text, so that a rope is checked without going
// through as_str. Returning true asks for the next piece.
std::string written(const FieldText& text) {
    std::string out;
    text.write_text([&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

TEST(FieldText, ReplaceLogsOneRecordAndMakesARope) {
    FieldText text("abcdefgh");
    EXPECT_FALSE(text.is_rope());
    std::uint64_t old = text.revision();
    std::uint64_t issued = FieldText::take_revision();
    text.replace(2, 5, "XY");
    EXPECT_EQ(written(text), "abXYfgh");
    EXPECT_TRUE(text.is_rope());
    // The new revision comes from the same counter as take_revision, so it is later than a number
    // handed out in between.
    EXPECT_GT(text.revision(), issued);
    ASSERT_EQ(text.log().size(), 1u);
    // The record holds the revisions before and after, the start, the 3 bytes removed and the 2
    // put in.
    EXPECT_EQ(text.log()[0], (TextEdit{old, text.revision(), 2, 3, 2, 0, 0}));
    EXPECT_EQ(text.steps(), 1u);
}

TEST(FieldText, FirstEditOfALargeTextBuildsAFullRope) {
    std::string big(1 << 20, 'a');
    big[1000] = '\n';
    FieldText text(big);
    text.replace(500000, 500001, "b\n");
    ASSERT_TRUE(text.is_rope());
    EXPECT_TRUE(text.rope()->is_well_formed());
    EXPECT_GT(text.rope()->chunk_count(), 100u);
    EXPECT_EQ(text.len(), big.size() + 1);
    EXPECT_EQ(text.line_of_byte(text.len()), 2u);
    EXPECT_EQ(text.log().back().line_delta, 1);
}

// Run in a fresh process (death-test machinery), where nothing has taken a revision yet.
TEST(FieldTextDeath, RevisionCounterStartsAtOne) {
    // This style runs the test binary anew for the child. A plain fork would inherit the counter
    // as earlier tests left it, and the numbers would not be 1 and 2.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        std::exit(FieldText::take_revision() == 1 && FieldText::take_revision() == 2 ? 0 : 1),
        ::testing::ExitedWithCode(0), "");
}

// Nothing removed and nothing put in is no edit: no new revision, no log record and no change to a
// rope.
TEST(FieldText, EmptyForEmptyReplaceChangesNothing) {
    FieldText text("abc");
    std::uint64_t revision = text.revision();
    text.replace(1, 1, "");
    EXPECT_FALSE(text.is_rope());
    EXPECT_EQ(text.revision(), revision);
    EXPECT_TRUE(text.log().empty());
}

TEST(FieldText, RevisionsAreUniqueAcrossThreads) {
    // Each thread fills a vector of its own, and the outer vector never grows while they run, so
    // no lock is needed; the lists are joined together only after all threads have ended.
    std::vector<std::vector<std::uint64_t>> taken(4);
    std::vector<std::thread> threads;
    for (auto& mine : taken)
        threads.emplace_back([&mine] {
            for (int i = 0; i < 1000; ++i)
                mine.push_back(FieldText::take_revision());
        });
    for (auto& t : threads)
        t.join();
    std::vector<std::uint64_t> all;
    for (auto& mine : taken)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    // After sorting, equal numbers would be neighbours, so finding no such pair proves that no
    // number was given out twice.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_GE(all.front(), 1u);
}

TEST(FieldText, LineDeltaAndCarriageReturns) {
    FieldText text("xy");
    text.replace(1, 1, "a\nb\r\nc");
    // Only line feeds count for the delta: the insertion holds two of them and one carriage
    // return, which is counted apart.
    EXPECT_EQ(text.log().back().line_delta, 2);
    EXPECT_EQ(text.cr_count(), 1u);
    EXPECT_TRUE(text.has_carriage_return());
    text.replace(1, 7, "");
    EXPECT_EQ(text.log().back().line_delta, -2);
    EXPECT_EQ(text.cr_count(), 0u);
    EXPECT_FALSE(text.has_carriage_return());
    EXPECT_TRUE(FieldText("a\rb").has_carriage_return());
}

TEST(FieldText, AppendAtTheEnd) {
    FieldText text("abc");
    text.replace(3, 3, "d");
    EXPECT_EQ(text.as_str(), "abcd");
}

// The first edit of a group starts a step with merges 0 and the later ones join it with 1. Closing
// the inner group does not end the outer one, so "c" still belongs to the step.
TEST(FieldText, GroupsMakeOneStep) {
    FieldText text("");
    text.begin_group();
    text.replace(0, 0, "a");
    text.begin_group();  // nested: still the same step
    text.replace(1, 1, "b");
    text.end_group();
    text.replace(2, 2, "c");
    text.end_group();
    text.end_group();  // extra closes are ignored
    ASSERT_EQ(text.log().size(), 3u);
    EXPECT_EQ(text.log()[0].merges, 0);
    EXPECT_EQ(text.log()[1].merges, 1);
    EXPECT_EQ(text.log()[2].merges, 1);
    EXPECT_EQ(text.steps(), 1u);
    text.replace(3, 3, "d");
    // The surplus close must not upset the nesting count: this edit is outside any group and
    // starts a second step.
    EXPECT_EQ(text.log()[3].merges, 0);
    EXPECT_EQ(text.steps(), 2u);
}

TEST(FieldText, LogKeepsTheNewest64Steps) {
    FieldText text("");
    for (int i = 0; i < 65; ++i)
        text.replace(text.len(), text.len(), "x");
    EXPECT_EQ(text.steps(), 64u);
    ASSERT_EQ(text.log().size(), 64u);
    // The first edit, at offset 0, was dropped, so the oldest record is now the one that wrote at
    // 1.
    EXPECT_EQ(text.log().front().start, 1u);
}

// The limit of 64 counts steps, not records, so a group may be far longer. It is never cut in the
// middle: the older step is pushed out whole, and the log still begins with a record that starts a
// step.
TEST(FieldText, OneHugeGroupStaysWholeAndPushesOutOlderSteps) {
    FieldText text("");
    text.replace(0, 0, "o");
    text.begin_group();
    for (int i = 0; i < 70000; ++i)
        text.replace(text.len(), text.len(), "x");
    text.end_group();
    EXPECT_EQ(text.steps(), 1u);
    EXPECT_EQ(text.log().size(), 70000u);
    EXPECT_EQ(text.log().front().merges, 0);
}

// as_str on an edited rope builds one contiguous copy and keeps it for later calls; the next
// replace drops it. A view taken from as_str should therefore not be used after an edit.
TEST(FieldText, FlatCopyIsMadeOnceBetweenEdits) {
    FieldText text("hello");
    text.replace(0, 1, "j");
    EXPECT_FALSE(text.has_flat_copy());
    std::string_view first = text.as_str();
    EXPECT_EQ(first, "jello");
    EXPECT_TRUE(text.has_flat_copy());
    EXPECT_EQ(text.as_str().data(), first.data());  // the same copy
    text.replace(5, 5, "!");
    EXPECT_FALSE(text.has_flat_copy());
    EXPECT_EQ(text.as_str(), "jello!");
}

// Changing the form is not an edit, so the log stays empty, and the old string still matches the
// content and can serve as the flat copy.
TEST(FieldText, MakeRopeKeepsThePlainStringAsTheFlatCopy) {
    FieldText text("a\rb");
    text.make_rope();
    EXPECT_TRUE(text.is_rope());
    EXPECT_TRUE(text.has_flat_copy());
    EXPECT_EQ(text.cr_count(), 1u);
    EXPECT_TRUE(text.log().empty());
}

// The chunks are "abcd" and "efgh". The range 1 to 3 is inside the first and can point into it; 2
// to 6 crosses the border and needs a copy.
TEST(FieldText, SliceBorrowsInsideOnePieceAndCopiesAcrossChunks) {
    FieldText text(rope::Rope("abcdefgh", 4));
    TextSlice inside = text.slice(1, 3);
    EXPECT_TRUE(inside.is_borrowed());
    EXPECT_EQ(inside.view(), "bc");
    TextSlice across = text.slice(2, 6);
    EXPECT_FALSE(across.is_borrowed());
    EXPECT_EQ(across.view(), "cdef");
    EXPECT_TRUE(FieldText("plain").slice(1, 4).is_borrowed());
}

// Slices run on every keystroke: their checks allocate nothing while they pass.
TEST(FieldText, SlicesAllocateNothing) {
    FieldText plain("héllo wörld");
    FieldText rope_text(rope::Rope("abcdefgh", 4));
    // The ranges start and end on character boundaries: "é" covers bytes 1 and 2, "ö" bytes 8 and
    // 9, and the text has 13 bytes.
    const std::uint64_t plain_ranges[][2] = {{0, 3}, {1, 8}, {3, 13}};
    const std::uint64_t rope_ranges[][2] = {{0, 4}, {1, 3}, {5, 8}};  // each inside one chunk
    std::uint64_t bytes = 0;
    test::start_counting_allocations();
    for (int i = 0; i < 1000; ++i) {
        bytes += plain.slice(plain_ranges[i % 3][0], plain_ranges[i % 3][1]).view().size();
        bytes += rope_text.slice(rope_ranges[i % 3][0], rope_ranges[i % 3][1]).view().size();
    }
    const int allocations = test::stop_counting_allocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(bytes, 0u);
    // A password's edits check their range the same way.
    FieldText password(FieldText::plain_from("secret"));
    test::start_counting_allocations();
    // An empty edit at the end runs the range check without altering the text, so any allocation
    // would come from the check.
    for (int i = 0; i < 1000; ++i) password.edit_secret(6, 6, "", true);
    EXPECT_EQ(test::stop_counting_allocations(), 0);
}

// The first and last chunk are clipped to the range, so 1 to 7 gives "bcd" and "efg". An empty
// range gives no piece at all, not an empty one.
TEST(FieldText, ChunksOfARange) {
    FieldText text(rope::Rope("abcdefgh", 4));
    std::vector<std::string> pieces;
    for (std::string_view piece : text.chunks(1, 7))
        pieces.emplace_back(piece);
    EXPECT_EQ(pieces, (std::vector<std::string>{"bcd", "efg"}));
    pieces.clear();
    FieldText plain("plain");
    for (std::string_view piece : plain.chunks(1, 4))
        pieces.emplace_back(piece);
    EXPECT_EQ(pieces, std::vector<std::string>{"lai"});
    EXPECT_EQ(text.chunks(3, 3).begin(), text.chunks(3, 3).end());
}

// A range that starts inside a character or runs past the end is simply unequal and does not stop
// the process. An empty string matches at the end, 13, but not beyond it.
TEST(FieldText, ContentComparisons) {
    FieldText rope_text(rope::Rope("héllo wörld", 4));
    EXPECT_TRUE(rope_text.text_equals("héllo wörld"));
    EXPECT_FALSE(rope_text.text_equals("héllo wörle"));
    EXPECT_FALSE(rope_text.text_equals("héllo"));
    EXPECT_TRUE(rope_text.range_equals(7, "wö"));
    EXPECT_FALSE(rope_text.range_equals(2, "l"));    // starts inside é
    EXPECT_FALSE(rope_text.range_equals(12, "ld"));  // past the end
    EXPECT_TRUE(rope_text.range_equals(13, ""));
    EXPECT_FALSE(rope_text.range_equals(14, ""));

    FieldText plain("héllo wörld");
    EXPECT_TRUE(plain == rope_text);  // different revisions, same content
    FieldText other(rope::Rope("héllo wörld", 7));
    // The two ropes are cut at 4 and 7 bytes, so the comparison has to cope with chunk borders
    // that do not line up.
    EXPECT_TRUE(other == rope_text);
    other.replace(0, 1, "H");
    EXPECT_FALSE(other == rope_text);
}

// A clone takes the revision and shares the rope's root instead of copying the text, and it leaves
// the flat copy behind. Editing one side must not show in the other.
TEST(FieldText, SnapshotSharesTheRopeAndIsIndependent) {
    FieldText text("abc");
    text.make_rope();
    FieldText snapshot = text.clone();
    EXPECT_EQ(snapshot.revision(), text.revision());
    EXPECT_TRUE(snapshot.rope()->shares_root_with(*text.rope()));
    EXPECT_FALSE(snapshot.has_flat_copy());
    EXPECT_TRUE(snapshot == text);
    text.replace(0, 1, "z");
    EXPECT_FALSE(snapshot == text);
    EXPECT_EQ(snapshot.as_str(), "abc");
    EXPECT_EQ(text.as_str(), "zbc");
}

// The open group belongs to the original alone. The clone's next edit therefore starts a second
// step, where the same edit in the original would have joined the first.
TEST(FieldText, SnapshotOfAGroupStartsOutsideAnyGroup) {
    FieldText text("");
    text.begin_group();
    text.replace(0, 0, "a");
    FieldText snapshot = text.clone();
    snapshot.replace(1, 1, "b");
    EXPECT_EQ(snapshot.log().back().merges, 0);
    EXPECT_EQ(snapshot.steps(), 2u);
}

TEST(FieldText, WriteTextStopsAtTheFirstFailure) {
    FieldText text(rope::Rope("abcdefgh", 4));
    int calls = 0;
    // The callback fails on its first call, so the second chunk must never be offered to it.
    EXPECT_FALSE(text.write_text([&](std::string_view) { return ++calls < 1; }));
    EXPECT_EQ(calls, 1);
    std::string whole;
    EXPECT_TRUE(text.write_text([&](std::string_view piece) {
        whole.append(piece);
        return true;
    }));
    EXPECT_EQ(whole, "abcdefgh");
}

// A range for replace must be in order, within the text and on character boundaries, and all three
// faults give the same message. The slice cases cover the first two with a message of their own.
TEST(FieldTextDeath, BadRangesStop) {
    FieldText text("abcdefgh");
    EXPECT_DEATH(text.replace(3, 2, "x"),
                 "FieldText::replace: 3..2 is not a range of characters in 8 bytes");
    EXPECT_DEATH(text.replace(3, 9, "x"),
                 "FieldText::replace: 3..9 is not a range of characters in 8 bytes");
    FieldText accent("é");
    EXPECT_DEATH(accent.replace(1, 2, ""),
                 "FieldText::replace: 1..2 is not a range of characters in 2 bytes");
    FieldText rope_text(rope::Rope("abcdefgh", 4));
    EXPECT_DEATH(rope_text.slice(5, 9), "FieldText::slice: 5..9 out of bounds of 8 bytes");
    EXPECT_DEATH(rope_text.slice(5, 4), "FieldText::slice: 5..4 out of bounds of 8 bytes");
}

}  // namespace
}  // namespace vorla
