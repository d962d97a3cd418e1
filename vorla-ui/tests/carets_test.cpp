/*
 * Drives the carets of a focused input through set_carets, add_caret, edits and delete_selections,
 * then compares what is stored. The main caret lives in the focus state, the extra ones in the
 * caret state beside the text revision they describe. An edit on the field leaves the stored
 * extras as they were: carets() maps them through the logged changes and refresh_carets() writes
 * the mapped ones back. Position mapping and the search for the newest caret are tried on plain
 * values, without a window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/tests/caret_fixture.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::caret_at;
using testing::CaretWindow;
using testing::multiline;
using testing::selection;

// Overlapping ranges become their union, and the main caret's direction wins if it is a selection.
// In "backward main", 9 to 4 and 6 to 12 join to 4..12 and stay backward, so the anchor is 12 and
// the head 4. A bare caret has no direction to give. With no main flag the lowest offset becomes
// main, not the first list entry: 3, although 9 is listed before it.
TEST(SetCarets, MergesOverlapsAndKeepsTouchingSelectionsApart) {
    struct Case {
        const char* name;
        std::vector<CaretEntry> entries;
        Caret main;
        std::vector<Caret> extra;
    };
    const std::vector<Case> cases = {
        {"equal carets", {{caret_at(5), true}, {caret_at(5), false}}, caret_at(5), {}},
        {"touching selections", {{selection(2, 5), true}, {selection(5, 8), false}}, selection(2, 5), {selection(5, 8)}},
        {"caret at a selection's end", {{caret_at(5), false}, {selection(2, 5), true}}, selection(2, 5), {}},
        {"caret inside a selection", {{caret_at(4), true}, {selection(2, 6), false}}, selection(2, 6), {}},
        {"backward main", {{selection(9, 4), true}, {selection(6, 12), false}}, selection(12, 4), {}},
        {"extra gives the direction", {{caret_at(1), true}, {selection(8, 6), false}, {selection(7, 10), false}},
         caret_at(1), {selection(6, 10)}},
        {"past the end", {{caret_at(99), true}}, caret_at(12), {}},
        {"no main flag: the first", {{caret_at(9), false}, {caret_at(3), false}}, caret_at(3), {caret_at(9)}},
    };
    for (const Case& c : cases) {
        CaretWindow w("0123456789ab");
        w.ui.set_carets(w.input, c.entries);
        EXPECT_EQ(w.main(), std::pair(c.main.anchor, c.main.head)) << c.name;
        EXPECT_EQ(UiInternal::caret_state(w.ui).extra, c.extra) << c.name;
    }
}

// Offsets inside a character go back to its first byte: 2 lies in é and becomes 1, 5 lies in € and
// becomes 3, while 7 is the end of the text and stays.
TEST(SetCarets, MovesOffsetsToCharacterStartsAndKeepsPreferredX) {
    CaretWindow w("aé€b");  // é at 1..3, € at 3..6
    Caret main = caret_at(2);
    main.preferred_x = 40.0f;
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{main, true}, {selection(5, 7), false}});
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{1}));
    EXPECT_EQ(UiInternal::caret_state(w.ui).extra, (std::vector<Caret>{selection(3, 7)}));
    EXPECT_EQ(*UiInternal::caret_state(w.ui).preferred_x.find(w.input), 40.0f);
    // A main caret without a preferred x removes the one stored for this input, so a later
    // vertical move can't use the old column.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(0), true}});
    EXPECT_FALSE(UiInternal::caret_state(w.ui).preferred_x.contains(w.input));
    EXPECT_EQ(UiInternal::caret_state(w.ui).revision, w.field().revision());
}

TEST(SetCaretsDeathTest, AnEmptyListStops) {
    CaretWindow w("abc");
    EXPECT_DEATH(w.ui.set_carets(w.input, {}), "Ui::set_carets");
}

// A position after a change shifts by the change in length, one inside the replaced range goes to
// the new end, and one at its start stays. For 2..6 becoming 2..3, 10 gives 7, 4 gives 3 and 2
// gives 2. With two changes the last one before the position counts: 7 lies one past 6, and 6
// became 9, so it maps to 10.
TEST(Selection, MapsPositionsThroughChanges) {
    const std::vector<TextChange> shrink = {{2, 6, 2, 3, 0}};
    const std::vector<TextChange> insert = {{5, 5, 5, 8, 0}};
    const std::vector<TextChange> two = {{1, 2, 1, 4, 0}, {6, 6, 8, 9, 0}};
    struct Case {
        const std::vector<TextChange>* changes;
        std::uint64_t from;
        std::uint64_t to;
    };
    for (const Case& c : {Case{&shrink, 10, 7}, {&shrink, 4, 3}, {&shrink, 6, 3}, {&shrink, 2, 2}, {&shrink, 1, 1},
                          {&insert, 5, 5}, {&insert, 6, 9}, {&two, 5, 7}, {&two, 7, 10}}) {
        EXPECT_EQ(Selection::map_position(*c.changes, c.from), c.to) << c.from;
    }
    // Anchor and head are mapped separately, so the selection stays backward, and the order number
    // is kept.
    Caret caret = selection(10, 4);
    caret.order = 3;
    Selection::map_through_edits(caret, shrink);
    EXPECT_EQ(caret, (Caret{7, std::nullopt, 3, 3}));
}

// Four bytes become one, so the caret at 8 belongs at 5. Until refresh_carets() runs, the stored
// list and its revision still describe the old text.
TEST(Carets, AreCarriedThroughEditsOnlyWhenAskedFor) {
    CaretWindow w("0123456789", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(0), true}, {caret_at(8), false}});
    w.field().replace(2, 6, "x");
    EXPECT_EQ(UiInternal::caret_state(w.ui).extra, (std::vector<Caret>{caret_at(8)}));  // stored as they were
    EXPECT_EQ(w.ui.carets(), (std::vector<Caret>{caret_at(5)}));
    w.ui.refresh_carets();
    EXPECT_EQ(UiInternal::caret_state(w.ui).extra, (std::vector<Caret>{caret_at(5)}));
    EXPECT_EQ(UiInternal::caret_state(w.ui).revision, w.field().revision());
}

TEST(Carets, AreLostWhenTheLogDroppedTheirRevision) {
    CaretWindow w("0123456789", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(0), true}, {caret_at(8), false}});
    // The stored revision means nothing to the new log, so the extra carets can't be mapped and
    // are dropped rather than placed at a wrong offset.
    w.ui.set_input_text(w.input, "another text");  // a new text with a log of its own
    EXPECT_TRUE(w.ui.carets().empty());
    w.ui.set_focus(std::nullopt);
    w.ui.refresh_carets();
    EXPECT_TRUE(UiInternal::caret_state(w.ui).extra.empty());
}

// The former main caret joins the extras with the next order number, 1 and then 2, keeping its
// anchor. Offset 99 is cut to the text's end: 8 + 1 + 8 = 17 bytes.
TEST(AddCaret, TurnsTheMainCaretIntoTheNewestExtraOne) {
    CaretWindow w("line one\nline two", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(0, 4), true}});
    EXPECT_TRUE(w.ui.add_caret(12));
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{12}));
    EXPECT_EQ(UiInternal::caret_state(w.ui).extra, (std::vector<Caret>{Caret{0, std::nullopt, 4, 1}}));
    EXPECT_TRUE(w.ui.add_caret(99));
    const std::vector<Caret>& extra = UiInternal::caret_state(w.ui).extra;
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[1], (Caret{std::nullopt, std::nullopt, 12, 2}));
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 17u);
    EXPECT_EQ(newest_caret(extra, 0, extra.size()), 1u);
}

TEST(AddCaret, DoesNothingInSingleLineAndPasswordInputs) {
    Style password;
    password.password = true;
    for (const Style& style : {Style{}, password}) {
        CaretWindow w("secret", style);
        w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(2), true}});
        EXPECT_FALSE(w.ui.add_caret(4));
        EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 2u);
        EXPECT_TRUE(UiInternal::caret_state(w.ui).extra.empty());
        // A refused call must not use up an order number either.
        EXPECT_EQ(UiInternal::caret_state(w.ui).order_counter, 0u);
    }
}

// The last two arguments are a half-open index range: 0 to 3 sees orders 5, 7, 7 and gives index
// 2, while 0 to 4 also sees the 9.
TEST(NewestCaret, TakesTheGreatestOrderAndTheLastOfEqualOnes) {
    std::vector<Caret> carets = {caret_at(1), caret_at(2), caret_at(3), caret_at(4)};
    carets[0].order = 5;
    carets[1].order = 7;
    carets[2].order = 7;
    carets[3].order = 9;
    EXPECT_EQ(newest_caret(carets, 0, 3), 2u);
    EXPECT_EQ(newest_caret(carets, 0, 4), 3u);
    EXPECT_EQ(newest_caret(carets, 0, 1), 0u);
}

TEST(AtEveryCaret, DeletesEverySelectionAsOneEditGroup) {
    CaretWindow w("aXbYcZd", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{
                                 {selection(3, 4), true}, {selection(1, 2), false}, {selection(5, 6), false}});
    const std::uint64_t steps = w.field().steps();
    EXPECT_TRUE(w.ui.delete_selections());
    EXPECT_EQ(w.text(), "abcd");
    EXPECT_EQ(w.field().steps(), steps + 1);
    // Deletions further left shift the later carets: the main one at 3 loses X before it and lands
    // on 2, the extra one at 5 loses X and Y and lands on 3.
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{2}));
    EXPECT_EQ(UiInternal::caret_state(w.ui).extra, (std::vector<Caret>{caret_at(1), caret_at(3)}));
    EXPECT_FALSE(w.ui.delete_selections());
}

// The selections 1..2 and 2..4 only touch, so set_carets keeps both. Deleting them leaves two
// carets at 1, which must become one, or later typing would insert twice there.
TEST(AtEveryCaret, MergesCaretsThatCameTogether) {
    CaretWindow w("abcdef", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(2, 4), true}, {selection(1, 2), false}});
    EXPECT_TRUE(w.ui.delete_selections());
    EXPECT_EQ(w.text(), "aef");
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{1}));
    EXPECT_TRUE(UiInternal::caret_state(w.ui).extra.empty());
}

}  // namespace
}  // namespace vorla
