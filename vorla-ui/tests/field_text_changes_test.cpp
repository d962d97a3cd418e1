/*
 * Checks how a text's edit log is turned into a list of changes between an earlier revision and
 * now, and what is built on that list: mapping offsets, diffing two texts and carrying annotated
 * ranges along. Most tests note a revision or clone the text, edit it with replace, then compare
 * the result with changes worked out by hand. One test replays random edits instead. Where the log
 * no longer reaches back, edits_since gives no list, diff compares the whole texts and annotations
 * are dropped.
 */
#include "vorla-ui/field_text_changes.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vorla {
namespace {

using Changes = std::vector<TextChange>;

// An empty list means nothing changed, while no list means the way back is unknown. A freshly
// taken number belongs to no state of this text, so it must give the second.
TEST(EditsSince, CurrentRevisionIsEmptyAndUnknownIsNone) {
    FieldText text("abc");
    EXPECT_EQ(text.edits_since(text.revision()), Changes{});
    EXPECT_EQ(text.edits_since(FieldText::take_revision()), std::nullopt);
}

TEST(EditsSince, TypingComposesIntoOneChange) {
    FieldText text("");
    std::uint64_t start = text.revision();
    text.replace(0, 0, "a");
    text.replace(1, 1, "b");
    text.replace(2, 2, "c");
    EXPECT_EQ(text.edits_since(start), (Changes{{0, 0, 0, 3, 0}}));
}

// The later edit lies earlier in the text, yet comes first in the list. It removes three bytes, so
// the new range of the other change starts at 50 - 3 = 47 and, with four bytes put in, ends at 51.
// The last number is the change in line feeds.
TEST(EditsSince, FarApartEditsComeOutAscending) {
    FieldText text(std::string(100, '.'));
    std::uint64_t start = text.revision();
    text.replace(50, 52, "xyz\n");  // +2
    text.replace(10, 13, "");       // -3
    EXPECT_EQ(text.edits_since(start), (Changes{{10, 13, 10, 10, 0}, {50, 52, 47, 51, 1}}));
}

TEST(EditsSince, TouchingEditMergesWithTheEarlierChange) {
    FieldText text("0123456789");
    std::uint64_t start = text.revision();
    text.replace(2, 4, "ab\n");  // old [2,4) -> new [2,5)
    text.replace(5, 6, "Z");     // starts at the new end of that change
    // Offset 8 in the new text is old offset 7, because the merged change before it turned three
    // bytes into four.
    text.replace(8, 8, "+");     // apart from it
    EXPECT_EQ(text.edits_since(start), (Changes{{2, 5, 2, 6, 1}, {7, 7, 8, 9, 0}}));
    EXPECT_EQ(text.as_str(), "01ab\nZ56+789");
}

// The composed list keeps the place of the cancelled edit as an empty change at 1, whereas diff
// compares contents and reports nothing.
TEST(EditsSince, DeletingWhatWasInsertedLeavesAnEmptyChange) {
    FieldText text("abc");
    std::uint64_t start = text.revision();
    FieldText older = text.clone();
    text.replace(1, 1, "xyz");
    text.replace(1, 4, "");
    EXPECT_EQ(text.edits_since(start), (Changes{{1, 1, 1, 1, 0}}));
    EXPECT_TRUE(FieldText::diff(older, text).empty());
}

TEST(EditsSince, TrimmedRevisionsAreNone) {
    FieldText text("");
    std::uint64_t start = text.revision();
    text.replace(0, 0, "a");
    std::uint64_t second = text.revision();
    // With the first "a" this makes 65 steps, one more than the log keeps. The record that led
    // away from start is gone; the one from second is now the oldest.
    for (int i = 0; i < 64; ++i)
        text.replace(text.len(), text.len(), "b");
    EXPECT_EQ(text.edits_since(start), std::nullopt);
    EXPECT_EQ(text.edits_since(second), (Changes{{1, 1, 1, 65, 0}}));
}

// The composed changes must turn the old text into the new one: replay them and compare.
TEST(EditsSince, RandomEditsComposeToTheRealChange) {
    // A fixed seed, so a failing round fails again on the next run.
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        std::string base = "the quick brown fox\njumps over\nthe lazy dog";
        FieldText text(base);
        std::uint64_t start = text.revision();
        int edits = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < edits; ++i) {
            // The extra 1 lets an edit start at the very end. Base and insertions are plain ASCII,
            // so each offset is a character boundary, which replace demands.
            std::uint64_t s = rng() % (text.len() + 1);
            std::uint64_t e = std::min<std::uint64_t>(text.len(), s + rng() % 5);
            text.replace(s, e, std::string(rng() % 4, static_cast<char>('A' + i)));
        }
        auto changes = text.edits_since(start);
        ASSERT_TRUE(changes);
        std::string now(text.as_str());
        std::string rebuilt;
        std::uint64_t old_at = 0;
        for (std::size_t i = 0; i < changes->size(); ++i) {
            const TextChange& c = (*changes)[i];
            if (i > 0) {
                // Strictly greater: changes that touch must have been merged into one, and the
                // list must ascend in both texts.
                ASSERT_GT(c.old_start, (*changes)[i - 1].old_end);
                ASSERT_GT(c.new_start, (*changes)[i - 1].new_end);
            }
            // Unchanged stretches come from the old text and changed ones from the new, so a wrong
            // offset on either side makes the result differ.
            rebuilt += base.substr(old_at, c.old_start - old_at);
            rebuilt += now.substr(c.new_start, c.new_end - c.new_start);
            old_at = c.old_end;
        }
        rebuilt += base.substr(old_at);
        ASSERT_EQ(rebuilt, now) << "round " << round;
    }
}

// An offset at an insertion point moves behind the inserted bytes, 2 to 5. One at the start of a
// replaced range goes to the new start, 5 to 8, and one inside it goes to the new end, 6 to 9.
// Later offsets shift by the sum, 9 + 3 - 1 = 11.
TEST(MapOffsetThroughChanges, InsertionsReplacementsAndShifts) {
    // "0123456789": insert 3 bytes at 2, replace [5,7) by 1 byte.
    Changes changes{{2, 2, 2, 5, 0}, {5, 7, 8, 9, 0}};
    struct Case {
        std::uint64_t offset;
        std::uint64_t mapped;
    };
    for (Case c :
         {Case{0, 0}, Case{2, 5}, Case{3, 6}, Case{5, 8}, Case{6, 9}, Case{7, 9}, Case{9, 11}}) {
        EXPECT_EQ(map_offset_through_changes(changes, c.offset), c.mapped) << c.offset;
    }
    EXPECT_EQ(map_offset_through_changes({}, 4), 4u);
}

// Both letters begin with the same byte in UTF-8. Trimming equal bytes must stop at a character
// boundary, or the replacement would hold half a character.
TEST(Diff, AccentChangeIsOneReplacementOfWholeCharacters) {
    FieldText older("héllo");
    FieldText newer = older.clone();
    newer.replace(1, 3, "è");
    EXPECT_EQ(FieldText::diff(older, newer), (std::vector<TextReplacement>{{"é", "è", 1}}));
}

TEST(Diff, TrimsEqualBytesInsideAChange) {
    FieldText older("hello world");
    FieldText newer = older.clone();
    newer.replace(0, 11, "hello there world");  // one edit over everything
    EXPECT_EQ(FieldText::diff(older, newer), (std::vector<TextReplacement>{{"", "there ", 6}}));
}

TEST(Diff, FallsBackToTheWholeTextWhenTheLogIsGone) {
    FieldText older("password");
    FieldText newer = older.clone();
    newer.edit_secret(0, 1, "P", true);  // clears the log
    EXPECT_EQ(FieldText::diff(older, newer), (std::vector<TextReplacement>{{"p", "P", 0}}));
    EXPECT_TRUE(FieldText::diff(older, older.clone()).empty());
}

// Offsets refer to the old text: "cccc" is reported at 10, although the longer "AA" moved it to 11
// in the new one.
TEST(Diff, SeveralChangesInOrder) {
    FieldText older("aaaa bbbb cccc");
    FieldText newer = older.clone();
    newer.replace(10, 14, "CC");
    newer.replace(0, 1, "AA");
    EXPECT_EQ(FieldText::diff(older, newer),
              (std::vector<TextReplacement>{{"a", "AA", 0}, {"cccc", "CC", 10}}));
}

// A range survives only if no edit touched it. "four" first moves back by 2 and then forward by 2,
// so it ends up at 14 again.
TEST(CurrentAnnotations, KeepsUntouchedRangesShifted) {
    FieldText text("one two three four");
    AnnotationRecord record{{{0, 3, {"a"}}, {4, 7, {"b"}}, {14, 18, {"c"}}}, text.revision()};
    EXPECT_EQ(current_annotations(record, text), record.ranges);
    text.replace(4, 7, "2");   // touches "two"
    text.replace(6, 6, "++");  // pure insertion before "three"
    auto kept = current_annotations(record, text);
    EXPECT_EQ(kept, (std::vector<AnnotatedRange>{{0, 3, {"a"}}, {14, 18, {"c"}}}));
    text.edit_secret(0, 0, "", false);  // no change at all
    // From a revision the text cannot trace back to, no range can be placed, so all of them are
    // dropped.
    record.revision = FieldText::take_revision();
    EXPECT_TRUE(current_annotations(record, text).empty());
}

}  // namespace
}  // namespace vorla
