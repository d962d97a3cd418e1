// Text runs of text inputs: what the reader gets of a field's laid-out rows, their keys and
// groups across edits, only the runs an edit changed travelling, and the actions on runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/text_view_fixture.hpp"
#include "vorla-ui/ui/access/access_tree_mirror.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/edit_style.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/text_run_cache.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::ViewWindow;

// Run and group ids have 10 as their top two bits, which is what text_ids tests for. With the
// value spelled out, the expected ids below pin the layout itself and not just what the id
// functions return.
constexpr AccessNodeId bit63 = 0x8000000000000000ull;
// One step of the key in a run or group id. A group has 0 in the low 20 bits and run i of a
// paragraph has i + 1 there, so the first run of key 2 is bit63 + 2 * row + 1.
constexpr AccessNodeId row = 1ull << 20;

using testing::multiline;

Style password() {
    Style style;
    style.password = true;
    return style;
}

std::string lines(std::size_t n, std::string_view prefix = "line ") {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) text += '\n';
        text += prefix;
        text += std::to_string(i);
    }
    return text;
}

struct RunsWindow : ViewWindow {
    using ViewWindow::ViewWindow;

    // Runs are made from laid-out rows, so the layout has to come before the access update. The
    // result is a difference from the update before, so a second call shows just what changed in
    // between.
    TreeUpdate update() {
        lay_out();
        return ui.access_update();
    }
    // This is the live cache, which the next update() changes; a test that compares before and
    // after has to copy what it needs first. at() throws while the input has no entry, so update()
    // comes before the first call.
    const TextRunCache& cache() { return UiInternal::access_state(ui).text_runs.at(input); }
    // Null means that the node is not in this update, not that it does not exist. The pointer
    // leads into update.nodes, so the update has to outlive its use.
    const AccessNode* sent(const TreeUpdate& update, AccessNodeId id) {
        const auto at = std::ranges::find(update.nodes, id, &AccessRecord::id);
        return at == update.nodes.end() ? nullptr : &at->node;
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing input node is
    // reported by EXPECT_TRUE and the caller gets a static empty node instead.
    const AccessNode& input_node(const TreeUpdate& update) {
        const AccessNode* found = sent(update, access_widget_id(input));
        EXPECT_TRUE(found);
        static const AccessNode none;
        return found ? *found : none;
    }
    std::vector<std::uint64_t> group_lines() {
        std::vector<std::uint64_t> counts;
        for (const RunGroup& g : cache().groups) counts.push_back(g.line_count);
        return counts;
    }
    // Keeps the order of the update and leaves out the input, which travels under a widget id.
    // Tests that expect several ids sort both sides first.
    std::vector<AccessNodeId> text_ids(const TreeUpdate& update) {
        std::vector<AccessNodeId> ids;
        for (const AccessRecord& r : update.nodes)
            if ((r.id & 0xC000000000000000ull) == bit63) ids.push_back(r.id);
        return ids;
    }
    // The runs under the input as a reader reads them, in order: the nodes with their bounds
    // in the window, their links to neighbours left out (ids depend on the edits made).
    std::vector<AccessNode> runs_as_read(const AccessTreeMirror& mirror) {
        std::vector<AccessNode> runs;
        // An unknown id or a node without a children list gives an empty list, so a broken link
        // shows up as missing runs in the caller's size check.
        const auto children = [&](AccessNodeId id) {
            const AccessNode* node = mirror.node(id);
            const auto* ids = node ? node->get_as<std::vector<AccessNodeId>>(AccessProp::children) : nullptr;
            return ids ? *ids : std::vector<AccessNodeId>{};
        };
        for (const AccessNodeId group : children(access_widget_id(input)))
            for (const AccessNodeId run : children(group)) {
                AccessNode node = *mirror.node(run);
                node.clear(AccessProp::next_on_line);
                node.clear(AccessProp::previous_on_line);
                // The stored bounds are relative to the group, and where groups begin depends on
                // the edits made. In window coordinates the same row compares equal however the
                // paragraphs are grouped.
                node.set(AccessProp::bounds, *mirror.window_rect(run));
                runs.push_back(std::move(node));
            }
        return runs;
    }
    bool act(AccessNodeId target, AccessAction action, decltype(ActionRequest::data) data = std::monostate{}) {
        ActionRequest request{target, action, std::move(data)};
        return ui.handle_access_action(request);
    }
    // Polling takes the events out of the queue, so a call whose result is dropped clears it for
    // the next step.
    std::vector<std::uint8_t> kinds() {
        std::vector<std::uint8_t> found;
        for (const UiEvent& e : ui.poll_wakeup()) found.push_back(e.kind());
        return found;
    }
};

TEST(TextRuns, TwoParagraphsInANewState) {
    RunsWindow w("ab\ncd", multiline());
    const TreeUpdate first = w.update();
    const TextRunCache& cache = w.cache();
    ASSERT_EQ(cache.paragraphs.size(), 2u);
    const RunParagraph& p1 = cache.paragraphs[0];
    const RunParagraph& p2 = cache.paragraphs[1];
    // Keys come from one counter: the paragraphs take 1 and 2, their group 3. A paragraph's start
    // counts from the start of the text, so "cd" starts at 3, after "ab" and the break. The run
    // ranges checked next count from their paragraph, and the break belongs to the run it ends.
    EXPECT_EQ((std::array{p1.key, p1.start, p2.key, p2.start}), (std::array<std::uint64_t, 4>{1, 0, 2, 3}));
    ASSERT_EQ(p1.runs.size(), 1u);
    ASSERT_EQ(p2.runs.size(), 1u);
    EXPECT_EQ((std::array{p1.runs[0].start, p1.runs[0].end, p2.runs[0].start, p2.runs[0].end}),
              (std::array<std::uint64_t, 4>{0, 3, 0, 2}));
    ASSERT_EQ(cache.groups.size(), 1u);
    EXPECT_EQ(cache.groups[0].key, 3u);

    const AccessNodeId run1 = bit63 + row + 1;
    const AccessNodeId run2 = bit63 + 2 * row + 1;
    const AccessNodeId group = bit63 + 3 * row;
    // The input lists groups and not runs, so an edit that keeps the groups leaves this list as it
    // was.
    EXPECT_EQ(*w.input_node(first).get_as<std::vector<AccessNodeId>>(AccessProp::children),
              std::vector<AccessNodeId>{group});
    const AccessNode* group_node = w.sent(first, group);
    ASSERT_TRUE(group_node);
    EXPECT_EQ(group_node->role, AccessRole::generic_container);
    EXPECT_EQ(*group_node->get_as<std::vector<AccessNodeId>>(AccessProp::children),
              (std::vector<AccessNodeId>{run1, run2}));
    ASSERT_TRUE(w.sent(first, run1));
    EXPECT_EQ(*w.sent(first, run1)->text(AccessProp::value), "ab\n");
    EXPECT_EQ(*w.sent(first, run2)->text(AccessProp::value), "cd");

    struct Case {
        std::uint64_t offset;
        AccessNodeId node;
        std::uint64_t character;
    };
    // Offset 2 lies before the break and stays on the first run. Offset 3 lies past the break, so
    // it is character 0 of the second run and not character 3 of the first. Offset 5 is the end of
    // the text, one past the last character.
    for (const Case& c : {Case{0, run1, 0}, {2, run1, 2}, {3, run2, 0}, {5, run2, 2}}) {
        const AccessTextPosition at = TextRunCache::position_of(cache.paragraphs, c.offset);
        EXPECT_EQ(at.node, c.node) << c.offset;
        EXPECT_EQ(at.character, c.character) << c.offset;
    }
}

TEST(TextRuns, EdgesOfTheText) {
    struct Case {
        const char* name;
        std::string text;
        Style style;
        std::uint64_t caret;
        std::vector<std::string> values;  // of the runs, in order
        std::uint64_t caret_run;          // index of the run the caret lies on
        std::uint64_t caret_character;
    };
    const std::string bullets = "\u2022\u2022\u2022\u2022\u2022";
    // An empty field still has one run, and a trailing break adds an empty one, so the caret has a
    // run to lie on. In the password case caret 3 is character 3 of the bullets, although a bullet
    // takes three bytes in UTF-8 and the caret would be at byte 9 of them.
    for (const Case& c : {
             Case{"empty", "", multiline(), 0, {""}, 0, 0},
             {"empty single line", "", {}, 0, {""}, 0, 0},
             {"trailing break", "ab\n", multiline(), 3, {"ab\n", ""}, 1, 0},
             {"end of a paragraph", "ab\ncd", multiline(), 2, {"ab\n", "cd"}, 0, 2},
             {"end of the text", "ab\ncd", multiline(), 5, {"ab\n", "cd"}, 1, 2},
             {"hidden password", "hunt2", password(), 3, {bullets}, 0, 3},
         }) {
        SCOPED_TRACE(c.name);
        RunsWindow w(c.text, c.style);
        w.edit();
        w.caret(c.caret);
        const TreeUpdate update = w.update();
        std::vector<std::string> values;
        std::vector<AccessNodeId> ids;
        for (const RunParagraph& p : w.cache().paragraphs)
            for (std::size_t i = 0; i < p.runs.size(); ++i) {
                values.push_back(*p.runs[i].node.text(AccessProp::value));
                // i restarts with each paragraph, while ids grows over the whole field; caret_run
                // is an index into that flat list.
                ids.push_back(access_run_id(p.key, i));
            }
        EXPECT_EQ(values, c.values);
        const auto* selection = w.input_node(update).get_as<AccessTextSelection>(AccessProp::text_selection);
        ASSERT_TRUE(selection);
        ASSERT_LT(c.caret_run, ids.size());
        EXPECT_EQ(selection->focus.node, ids[c.caret_run]);
        EXPECT_EQ(selection->focus.character, c.caret_character);
        EXPECT_EQ(selection->anchor.node, selection->focus.node) << "a caret is an empty selection";
        if (c.text.empty()) {
            const AccessRect bounds = *w.cache().paragraphs[0].runs[0].node.get_as<AccessRect>(AccessProp::bounds);
            // An empty run has no characters to give it a width, yet its box is 1 wide.
            EXPECT_EQ(bounds.x1 - bounds.x0, 1.0);
        }
        if (c.style.password) {
            // Looks at the value of each node sent, the input's own included, since the plain text
            // could show up outside the runs too. Part of the password is enough to fail.
            for (const AccessRecord& r : update.nodes) {
                const std::string* value = r.node.text(AccessProp::value);
                EXPECT_TRUE(!value || value->find("hunt") == std::string::npos) << std::hex << r.id;
            }
        }
    }
}

TEST(TextRuns, GroupsOfPastedLines) {
    struct Case {
        std::size_t lines;
        std::vector<std::uint64_t> groups;
    };
    // 128 lines still fit one group. One more splits it into pieces of 64 with the rest last: 129
    // is 64 + 64 + 1, and 200 is 3 * 64 + 8.
    for (const Case& c : {Case{128, {128}}, {129, {64, 64, 1}}, {200, {64, 64, 64, 8}}}) {
        RunsWindow w("", multiline());
        // This update on the empty field gives its one paragraph key 1, so the paste is handled as
        // an edit of a known text and not as a first build.
        w.update();
        w.edit();
        w.ui.insert_text(lines(c.lines));
        w.update();
        EXPECT_EQ(w.group_lines(), c.groups) << c.lines;
        EXPECT_EQ(w.cache().paragraphs.size(), c.lines);
        EXPECT_EQ(w.cache().paragraphs[0].key, 1u) << "the empty paragraph's key stays at its place";
    }
}

TEST(TextRuns, AnEditRebuildsOnlyItsGroup) {
    RunsWindow w(lines(10000), multiline(), 300, 100);
    w.update();
    // cache() refers to the live object, so the state before the edits is copied here to compare
    // with later.
    const TextRunCache before = [&] {
        TextRunCache copy;
        copy.paragraphs = w.cache().paragraphs;
        copy.groups = w.cache().groups;
        return copy;
    }();
    // A first build cuts groups of 64 lines: 156 full ones hold 9984 lines and the last has the
    // other 16.
    ASSERT_EQ(before.groups.size(), 157u);

    EXPECT_TRUE(w.text_ids(w.update()).empty()) << "nothing changed, nothing appended";

    // Paragraph 500 lies in group 7 (lines 448 to 511).
    w.edit();
    // Four bytes into the line is just after "line", so the insert makes "linex 500". The caret
    // then stands after the x, where the long insert further down goes in.
    w.caret(*w.field().line_to_byte(500) + 4);
    w.ui.insert_text("x");
    const TreeUpdate typed = w.update();
    EXPECT_EQ(w.text_ids(typed), std::vector<AccessNodeId>{access_run_id(before.paragraphs[500].key, 0)})
        << "one run changed; its group kept its children and top";
    EXPECT_EQ(*w.cache().paragraphs[500].runs[0].node.text(AccessProp::value), "linex 500\n");
    for (std::size_t g = 0; g < before.groups.size(); ++g) EXPECT_EQ(w.cache().groups[g].key, before.groups[g].key);

    // Long enough to wrap at 300 px: one more row moves the groups below.
    w.ui.insert_text(std::string(80, 'w') + " " + std::string(80, 'w'));
    const TreeUpdate wrapped = w.update();
    const RunParagraph& edited = w.cache().paragraphs[500];
    ASSERT_GT(edited.runs.size(), 1u);
    EXPECT_EQ(edited.runs.front().start, 0u);
    // The next paragraph starts right after this one's break, so the last row has to cover the
    // break as well.
    EXPECT_EQ(edited.runs.back().end, w.cache().paragraphs[501].start - edited.start);
    for (std::size_t i = 1; i < edited.runs.size(); ++i) {
        EXPECT_EQ(edited.runs[i].start, edited.runs[i - 1].end) << "rows cover the paragraph without gap";
        EXPECT_EQ(edited.runs[i].node.get_as<AccessNodeRef>(AccessProp::previous_on_line)->id,
                  access_run_id(edited.key, i - 1));
        EXPECT_EQ(edited.runs[i - 1].node.get_as<AccessNodeRef>(AccessProp::next_on_line)->id,
                  access_run_id(edited.key, i));
    }
    EXPECT_EQ(w.cache().groups[7].line_count, 64u);
    // Group 8 begins with paragraph 512 and is the first one wholly below the edit, so its move is
    // the shift that the later groups must show too.
    const float shift = w.cache().groups[8].top - before.groups[8].top;
    EXPECT_GT(shift, 0.0f);
    std::vector<AccessNodeId> expected;
    for (std::size_t i = 0; i < w.cache().paragraphs[500].runs.size(); ++i)
        expected.push_back(access_run_id(before.paragraphs[500].key, i));
    // Bounds are relative to the group, so paragraphs 501 to 511, which share group 7 with the
    // edited one, get new bounds and travel. From 512 on the runs keep their bounds and just their
    // group moves, so thousands of runs need not be sent.
    for (std::size_t p = 501; p < 512; ++p)
        expected.push_back(access_run_id(before.paragraphs[p].key, 0));  // a row lower in their group
    // The edited group travels because its list of children gained the new rows.
    expected.push_back(access_group_id(before.groups[7].key));
    for (std::size_t g = 8; g < before.groups.size(); ++g) {
        expected.push_back(access_group_id(before.groups[g].key));
        EXPECT_EQ(w.cache().groups[g].top, before.groups[g].top + shift);
    }
    std::vector<AccessNodeId> sent = w.text_ids(wrapped);
    std::ranges::sort(sent);
    std::ranges::sort(expected);
    EXPECT_EQ(sent, expected) << "the rows of the edited group, and the groups below by transform alone";
    EXPECT_EQ(w.cache().paragraphs[600].runs[0].node, before.paragraphs[600].runs[0].node);
}

TEST(TextRuns, RunsKeptThroughEditsEqualFreshOnes) {
    RunsWindow w(lines(300), multiline(), 300, 100);
    AccessTreeMirror mirror;
    mirror.apply(w.update());
    w.edit();
    // A fixed seed repeats the same edits on each run of the test, so a failure can be reproduced.
    std::mt19937 random(110);
    // The inserts cover a change within a row, new paragraphs, words too long to share a row, and
    // 140 lines at once, more than the 128 that a group may hold.
    const std::array<std::string, 5> inserts{"x", "\n", "a\nb\n", std::string(90, 'w') + " " + std::string(90, 'w'),
                                             lines(140, "pasted ")};
    for (int step = 0; step < 60; ++step) {
        const std::uint64_t length = w.field().len();
        // The + 1 lets the end of the text be picked and avoids a remainder by zero on an empty
        // field. The offset is then moved down to a character boundary.
        const std::uint64_t at = w.field().floor_char_boundary(random() % (length + 1));
        if (random() % 3 == 0 && length > 0) {
            const std::uint64_t to = std::min<std::uint64_t>(length, at + random() % 400);
            w.ui.set_selection(w.input, at, w.field().floor_char_boundary(to));
            // Inserting nothing over a selection deletes it. If the start fell on the end of the
            // text, the selection is empty and the step changes nothing.
            w.ui.insert_text("");
        } else {
            w.ui.set_selection(w.input, at, at);
            w.ui.insert_text(inserts[random() % inserts.size()]);
        }
        // Each update is a difference from the one before, so the mirror needs all of them in
        // order; a skipped one would leave it stale.
        mirror.apply(w.update());
    }
    const std::vector<AccessNode> kept = w.runs_as_read(mirror);
    AccessTreeMirror fresh;
    // access_tree() gives the whole tree, so this mirror needs no earlier updates. The nodes in
    // kept are copies and cannot be changed by the call.
    fresh.apply(w.ui.access_tree());
    const std::vector<AccessNode> made = w.runs_as_read(fresh);
    ASSERT_EQ(kept.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_TRUE(kept[i] == made[i]) << "run " << i << ": " << *made[i].text(AccessProp::value);
    std::uint64_t paragraphs = 0;
    for (const RunGroup& g : w.cache().groups) {
        EXPECT_GE(g.line_count, 1u);
        EXPECT_LE(g.line_count, 128u);
        paragraphs += g.line_count;
    }
    EXPECT_EQ(paragraphs, w.cache().paragraphs.size());
}

TEST(TextRuns, AFontSizeChangeKeepsEveryKey) {
    RunsWindow w(lines(150), multiline());
    w.update();
    std::vector<std::uint64_t> keys;
    for (const RunParagraph& p : w.cache().paragraphs) keys.push_back(p.key);
    for (const RunGroup& g : w.cache().groups) keys.push_back(g.key);

    // The text stays the same while its rows change size, so the runs have to travel again, but
    // under the ids they had.
    w.ui.edit_style(w.input, [](Style& s) { s.font_size = 30; });
    const TreeUpdate update = w.update();
    std::vector<std::uint64_t> after;
    for (const RunParagraph& p : w.cache().paragraphs) after.push_back(p.key);
    for (const RunGroup& g : w.cache().groups) after.push_back(g.key);
    EXPECT_EQ(after, keys);
    EXPECT_GE(w.text_ids(update).size(), 150u) << "every run is built again and differs";
}

TEST(TextRuns, FoldedLinesHaveNoRuns) {
    RunsWindow w("a\n  b\n  c\nd", testing::folding_style());
    w.update();
    // Tops are relative to the group and can be compared because these four paragraphs share one.
    // at(0) throws for a paragraph without runs, so a folded one cannot be asked.
    const auto top_of = [&](std::size_t paragraph) {
        return w.cache().paragraphs[paragraph].runs.at(0).node.get_as<AccessRect>(AccessProp::bounds)->y0;
    };
    const double second_row = top_of(1);
    const std::uint64_t last_key = w.cache().paragraphs[3].key;

    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    w.update();
    // Folded paragraphs stay in the list with no runs, so an index still matches the line of the
    // text.
    EXPECT_TRUE(w.cache().paragraphs[1].runs.empty());
    EXPECT_TRUE(w.cache().paragraphs[2].runs.empty());
    EXPECT_EQ(top_of(3), second_row) << "the row below the fold moves up";
    EXPECT_EQ(w.cache().paragraphs[3].key, last_key);
    // The lines start at 0, 2, 6 and 10, so offset 4 is the folded "b". With no run of its own, it
    // goes to the end of "d", which is character 1.
    const AccessTextPosition inside = TextRunCache::position_of(w.cache().paragraphs, 4);
    EXPECT_EQ(inside.node, access_run_id(last_key, 0)) << "a folded offset lies at the end of the last run";
    EXPECT_EQ(inside.character, 1u);
}

TEST(TextRuns, ACompositionIsPartOfTheRuns) {
    RunsWindow w("abcd\nef", multiline());
    w.edit();
    w.caret(2);
    // The composition goes in at the caret, after "ab". The first paragraph becomes "abxyzcd" and
    // its break, 8 bytes, so the second starts at 8 and not at 5.
    w.send(InputEvent::Ime{InputEvent::Ime::Preedit{"xyz", std::nullopt}});
    w.update();
    EXPECT_EQ(w.cache().reuse, 1);
    EXPECT_EQ(*w.cache().paragraphs[0].runs[0].node.text(AccessProp::value), "abxyzcd\n");
    EXPECT_EQ(w.cache().paragraphs[1].start, 8u);
}

TEST(TextRuns, ActionsOnRuns) {
    RunsWindow w("ab\ncd", multiline());
    const WidgetId other = w.ui.add_widget(w.root, TextInputContent{FieldText("elsewhere")}, testing::placed(10, 200, 200, 30));
    w.update();
    const AccessNodeId run1 = access_run_id(w.cache().paragraphs[0].key, 0);
    const AccessNodeId run2 = access_run_id(w.cache().paragraphs[1].key, 0);
    const AccessNodeId group = access_group_id(w.cache().groups[0].key);

    ASSERT_TRUE(w.ui.focus(other));
    EXPECT_TRUE(w.act(run2, AccessAction::click));
    EXPECT_EQ(UiInternal::focus_state(w.ui).focused, w.input) << "a click on a run focuses its input";

    // The second run starts at offset 3, so its character 1 is offset 4 of the text. The update
    // further down turns 1 and 4 back into the same two run positions.
    EXPECT_TRUE(w.act(run1, AccessAction::set_text_selection, AccessTextSelection{{run1, 1}, {run2, 1}}));
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, std::optional<std::uint64_t>(1));
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 4u);
    const TreeUpdate selected = w.update();
    const auto* selection = w.input_node(selected).get_as<AccessTextSelection>(AccessProp::text_selection);
    ASSERT_TRUE(selection);
    EXPECT_EQ((std::array{selection->anchor.node, selection->anchor.character, selection->focus.node, selection->focus.character}),
              (std::array<AccessNodeId, 4>{run1, 1, run2, 1}));
    // Drops the events of the steps above, so that each case below sees just its own.
    w.kinds();

    struct Case {
        const char* name;
        AccessNodeId target;
        AccessAction action;
        decltype(ActionRequest::data) data;
        std::vector<std::uint8_t> kinds;
    };
    // The first three targets are a group, a second row of a paragraph that has one, and a key not
    // given out; they are refused without an event. The last two reach a live run but bring no
    // usable selection, so they also queue an event of kind 24.
    for (const Case& c : {
             Case{"a group", group, AccessAction::click, std::monostate{}, {}},
             {"a gone run", run2 + 1, AccessAction::click, std::monostate{}, {}},
             {"an unknown key", access_run_id(999, 0), AccessAction::focus, std::monostate{}, {}},
             {"a position off the runs", run1, AccessAction::set_text_selection,
              AccessTextSelection{{run1, 0}, {group, 0}}, {24}},
             {"a selection without data", run1, AccessAction::set_text_selection, std::monostate{}, {24}},
         }) {
        EXPECT_FALSE(w.act(c.target, c.action, c.data)) << c.name;
        EXPECT_EQ(w.kinds(), c.kinds) << c.name;
    }
}

TEST(TextRuns, APasswordSelectionIsInMaskCharacters) {
    RunsWindow w("h\u00e9llo", password());
    w.update();
    const AccessNodeId run = access_run_id(w.cache().paragraphs[0].key, 0);
    // Mask characters 1 to 3 are the real characters é, l and l.
    EXPECT_TRUE(w.act(run, AccessAction::set_text_selection, AccessTextSelection{{run, 1}, {run, 3}}));
    // The é takes two bytes, so mask character 3 is offset 1 + 2 + 1 = 4 of the real text.
    // Counting mask characters as bytes would end the selection at 3, before the first l.
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, std::optional<std::uint64_t>(1));
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 4u);
}

}  // namespace
}  // namespace vorla
