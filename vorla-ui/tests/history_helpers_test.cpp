// The pure parts of the undo history: which groups merge and how, the replacements of an
// undo or redo, the carets they put back, carets leaving a fold, and the scanner's lookahead.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/rope/rope.hpp"
#include "vorla-ui/ui/char_lookahead.hpp"
#include "vorla-ui/ui/history.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;

const Instant t0{};

CaretSnapshot at(std::uint64_t head) { return CaretSnapshot{std::nullopt, {}, head}; }

// A group of `kind` at `time` with one edit per caret, the carets before and after given by
// the main caret's heads.
EditGroup group(EditKind kind, Instant time, std::vector<TextReplacement> edits, std::uint64_t before,
                std::uint64_t after) {
    EditGroup g;
    g.before = at(before);
    g.after = at(after);
    g.edits = std::move(edits);
    g.time = time;
    g.kind = kind;
    return g;
}

EditGroup typing(std::string text, std::uint64_t start, Instant time) {
    return group(EditKind::Typing, time, {{"", text, start}}, start, start + text.size());
}

TEST(EditGroupMerge, TypingMergesByTimeAndBlanks) {
    struct Case {
        const char* what;
        std::string first;
        std::string second;
        std::chrono::nanoseconds gap;
        bool merges;
    };
    const Case cases[] = {
        {"letters 0.4 s apart", "a", "b", 400ms, true},
        {"letters 1.2 s apart", "a", "b", 1200ms, false},
        {"exactly a second", "a", "b", 1s, true},
        {"a second and a nanosecond", "a", "b", 1s + 1ns, false},
        {"a clock that went back", "a", "b", -5s, true},
        {"a space after a word", "word", " ", 100ms, false},
        {"a letter after a space", " ", "x", 100ms, true},
        {"two spaces", " ", " ", 100ms, true},
        {"a no-break space after a tab", "\t", "\u00a0", 100ms, true},
        {"an ideographic space after a letter", "a", "\u3000", 100ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditGroup previous = typing(c.first, 3, t0);
        EditGroup next = typing(c.second, 3 + c.first.size(), t0 + c.gap);
        const EditGroup untouched = previous;
        ASSERT_EQ(previous.try_merge(next), c.merges);
        if (!c.merges) {
            EXPECT_EQ(previous.edits, untouched.edits);
            EXPECT_EQ(previous.time, untouched.time);
            continue;
        }
        EXPECT_EQ(previous.edits.front().inserted, c.first + c.second);
        EXPECT_EQ(previous.edits.front().start, 3u);
        EXPECT_EQ(previous.time, next.time);
        EXPECT_EQ(previous.before, at(3));
        EXPECT_EQ(previous.after, at(3 + c.first.size() + c.second.size()));
    }
}

TEST(EditGroupMerge, ThreeCaretsGrowApartAndLaterPositionsAreShifted) {
    // Carets at 0, 10 and 20 typed "a", then typed "b" at each one's end in the grown text.
    EditGroup previous = group(EditKind::Typing, t0, {{"", "a", 0}, {"", "a", 10}, {"", "a", 20}}, 0, 1);
    EditGroup next = group(EditKind::Typing, t0 + 100ms, {{"", "b", 1}, {"", "b", 12}, {"", "b", 23}}, 1, 2);
    ASSERT_TRUE(previous.try_merge(next));
    for (const TextReplacement& edit : previous.edits) EXPECT_EQ(edit.inserted, "ab");
    EXPECT_EQ(previous.edits[2].start, 20u);

    // A later caret compared without the earlier ones' growth does not continue.
    EditGroup again = group(EditKind::Typing, t0, {{"", "a", 0}, {"", "a", 10}}, 0, 1);
    EditGroup unshifted = group(EditKind::Typing, t0 + 100ms, {{"", "b", 1}, {"", "b", 11}}, 1, 2);
    EXPECT_FALSE(again.try_merge(unshifted));
    // Nor does one group with another number of carets.
    EditGroup fewer = group(EditKind::Typing, t0 + 100ms, {{"", "b", 1}}, 1, 2);
    EXPECT_FALSE(again.try_merge(fewer));
}

TEST(EditGroupMerge, DeletionRunsKeepTheirTextInOrder) {
    // Backspace three times from offset 6 of "abcdefgh".
    EditGroup back = group(EditKind::Deletion, t0, {{"f", "", 5}}, 6, 5);
    EditGroup e = group(EditKind::Deletion, t0 + 100ms, {{"e", "", 4}}, 5, 4);
    EditGroup d = group(EditKind::Deletion, t0 + 200ms, {{"d", "", 3}}, 4, 3);
    ASSERT_TRUE(back.try_merge(e));
    ASSERT_TRUE(back.try_merge(d));
    EXPECT_EQ(back.edits.front().removed, "def");
    EXPECT_EQ(back.edits.front().start, 3u);
    EXPECT_EQ(back.after, at(3));
    EXPECT_EQ(back.before, at(6));

    // Delete three times at offset 2.
    EditGroup forward = group(EditKind::Deletion, t0, {{"c", "", 2}}, 2, 2);
    for (const char* removed : {"d", "e"}) {
        EditGroup next = group(EditKind::Deletion, t0 + 100ms, {{removed, "", 2}}, 2, 2);
        ASSERT_TRUE(forward.try_merge(next));
    }
    EXPECT_EQ(forward.edits.front().removed, "cde");
    EXPECT_EQ(forward.edits.front().start, 2u);

    // A deletion that neither touches the run's start nor its end.
    EditGroup apart = group(EditKind::Deletion, t0 + 300ms, {{"a", "", 0}}, 3, 3);
    EXPECT_FALSE(back.try_merge(apart));
    EXPECT_EQ(back.edits.front().removed, "def");
}

TEST(EditGroupMerge, KindsSelectionsAndCaretsThatMovedStartNewGroups) {
    const EditGroup typed = typing("a", 0, t0);
    auto refuses = [](EditGroup previous, EditGroup next) {
        const EditGroup before = previous;
        EXPECT_FALSE(previous.try_merge(next));
        EXPECT_EQ(previous.edits, before.edits);
        EXPECT_EQ(previous.after, before.after);
    };
    refuses(typed, group(EditKind::Deletion, t0 + 100ms, {{"a", "", 0}}, 1, 0));
    refuses(group(EditKind::Other, t0, {{"", "a", 0}}, 0, 1), group(EditKind::Other, t0 + 1ms, {{"", "b", 1}}, 1, 2));

    EditGroup moved = typing("b", 1, t0 + 100ms);
    moved.before = at(5);
    refuses(typed, moved);

    // A selection before the new edit, on the main caret or on an extra one.
    EditGroup selected = typing("b", 1, t0 + 100ms);
    selected.before.anchor = 0;
    EditGroup previous = typed;
    previous.after.anchor = 0;
    refuses(previous, selected);
    EditGroup extra = typed;
    extra.after.extra.push_back(SavedCaret{4, 6, 1});
    EditGroup next = typing("b", 1, t0 + 100ms);
    next.before.extra = extra.after.extra;
    refuses(extra, next);
    // The same extra caret without a selection merges; its order number must agree too.
    extra.after.extra[0].anchor.reset();
    next.before.extra[0].anchor.reset();
    next.before.extra[0].order = 2;
    refuses(extra, next);
}

TEST(EditGroupReplacements, UndoShiftsByEarlierEditsAndRedoUsesStoredPositions) {
    // "ab|cd|ef" with carets at 2 and 4: the first replaced "b" by "XYZ", the second removed "d".
    EditGroup g = group(EditKind::Other, t0, {{"b", "XYZ", 1}, {"d", "", 3}}, 0, 0);
    std::vector<GroupReplacement> out{{"stale", 9, "stale"}};
    g.replacements(true, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].take_out, "XYZ");
    EXPECT_EQ(out[0].position, 1u);
    EXPECT_EQ(out[0].put_in, "b");
    EXPECT_EQ(out[1].take_out, "");
    EXPECT_EQ(out[1].position, 5u);  // 3 + (3 - 1)
    EXPECT_EQ(out[1].put_in, "d");

    g.replacements(false, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].take_out, "d");
    EXPECT_EQ(out[1].position, 3u);
    EXPECT_EQ(out[1].put_in, "");

    // Applied from the last to the first, undo gives the old text back and redo the new one.
    auto apply = [&](std::string text) {
        for (std::size_t j = out.size(); j-- > 0;) text.replace(out[j].position, out[j].take_out.size(), out[j].put_in);
        return text;
    };
    EXPECT_EQ(apply("abcdef"), "aXYZcef");
    g.replacements(true, out);
    EXPECT_EQ(apply("aXYZcef"), "abcdef");
}

TEST(HistoryCarets, SelectionsAreLimitedToTheTextAndItsCharacters) {
    const FieldText text("aé");  // é takes bytes 1 and 2
    const SavedCaret saved[] = {{std::nullopt, 99, 7}, {2, 2, 8}, {40, 0, 9}};
    std::vector<Caret> out{Caret{}};
    carets_from_selections(saved, text, out);
    ASSERT_EQ(out.size(), 4u);  // appended after what was there
    EXPECT_EQ(out[1].anchor, std::nullopt);
    EXPECT_EQ(out[1].head, 3u);
    EXPECT_EQ(out[1].order, 7u);
    EXPECT_EQ(out[2].anchor, 1u);
    EXPECT_EQ(out[2].head, 1u);
    EXPECT_EQ(out[3].anchor, 3u);
    EXPECT_EQ(out[3].head, 0u);
    for (const Caret& caret : out) EXPECT_FALSE(caret.preferred_x);
}

TEST(HistoryCarets, CaretsInsideAFoldMoveToItsStart) {
    Caret at_start{std::nullopt, 1.5f, 10, 1};
    Caret at_end{std::nullopt, std::nullopt, 20, 2};
    Caret past{std::nullopt, std::nullopt, 21, 3};
    Caret spanning{12, std::nullopt, 25, 4};
    Caret inside{15, std::nullopt, 5, 5};
    const Caret carets[] = {at_start, at_end, past, spanning, inside};
    std::vector<CaretEntry> out;
    carets_out_of_fold(carets, 10, 20, out);
    ASSERT_EQ(out.size(), 5u);
    const std::uint64_t heads[] = {10, 10, 21, 25, 5};
    const std::optional<std::uint64_t> anchors[] = {std::nullopt, std::nullopt, std::nullopt, 10, 10};
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].caret.head, heads[i]);
        EXPECT_EQ(out[i].caret.anchor, anchors[i]);
        EXPECT_EQ(out[i].caret.order, carets[i].order);
        EXPECT_FALSE(out[i].caret.preferred_x);
        EXPECT_FALSE(out[i].main);
    }
}

TEST(CharLookahead, LooksAheadAcrossChunksWithoutConsuming) {
    const FieldText text(rope::Rope("ab/*é*/", 4));
    CharLookahead ahead(CharStream(text, 2));
    EXPECT_TRUE(ahead.continues_with(""));
    EXPECT_EQ(ahead.buffered(), 0u);
    EXPECT_TRUE(ahead.continues_with("/*é"));
    const std::uint64_t pulled = ahead.stream().offset();
    EXPECT_EQ(pulled, 6u);
    // Asking again pulls nothing more.
    EXPECT_TRUE(ahead.continues_with("/*é"));
    EXPECT_EQ(ahead.stream().offset(), pulled);
    EXPECT_FALSE(ahead.continues_with("//"));
    EXPECT_EQ(ahead.stream().offset(), pulled);

    // Longer than what is left of the stream.
    EXPECT_FALSE(ahead.continues_with("/*é*/x"));
    EXPECT_EQ(ahead.stream().offset(), text.len());

    // What was looked at comes out first, in order, then the end.
    std::u32string rest;
    while (const std::optional<char32_t> c = ahead.next()) rest += *c;
    EXPECT_EQ(rest, U"/*é*/");
}

TEST(CharLookahead, TheBufferGrowsAndWrapsAround) {
    std::string long_text(40, 'x');
    long_text += "END";
    const FieldText text(long_text);
    CharLookahead ahead(CharStream(text, 0));
    // Take some so the front moves, then look far ahead so the buffer must grow.
    ASSERT_TRUE(ahead.continues_with("xxx"));
    ahead.next();
    ahead.next();
    EXPECT_TRUE(ahead.continues_with(std::string(38, 'x') + "END"));
    EXPECT_EQ(ahead.buffered(), 41u);
    std::size_t taken = 0;
    while (ahead.next()) ++taken;
    EXPECT_EQ(taken, 41u);
    // A start inside a character begins at that character; an end bounds the stream.
    const FieldText accented("aébc");
    CharLookahead inside(CharStream(accented, 2, 4));
    EXPECT_TRUE(inside.continues_with("éb"));
    EXPECT_FALSE(inside.continues_with("ébc"));
    CharLookahead reversed(CharStream(accented, 4, 1));
    EXPECT_FALSE(reversed.next());
}

}  // namespace
}  // namespace vorla
