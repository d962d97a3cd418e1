// A text input as the AT-SPI Text interface reads it from the mirror: runs make its text and
// lines, the selection on runs its caret, and every offset is clamped.

#include <gtest/gtest.h>

#include "vorla-host/atspi/input_text.hpp"
#include "vorla-ui/ui/access_ids.hpp"

namespace vorla::atspi {
namespace {

constexpr AccessNodeId input_id = 5;

// A window holding one multiline input whose group holds one run per given text; the
// selection is (anchor, focus) as (run index, character).
AccessTreeMirror input_with_runs(const std::vector<std::string>& runs,
                                 std::pair<std::pair<std::size_t, std::uint64_t>, std::pair<std::size_t, std::uint64_t>> selection) {
    // Nodes are added from the runs up to the window, and the ids are gathered on the way because
    // each parent has to list its children.
    TreeUpdate update;
    std::vector<AccessNodeId> run_ids;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        AccessNode run(AccessRole::text_run);
        run.set_text(AccessProp::value, runs[i]);
        // The order of these ids in the group is the reading order of the text, and the tests
        // later expect the same ids back from position().
        run_ids.push_back(access_run_id(1, i));
        update.nodes.push_back({run_ids.back(), std::move(run)});
    }
    AccessNode group(AccessRole::generic_container);
    group.set(AccessProp::children, run_ids);
    update.nodes.push_back({access_group_id(2), std::move(group)});
    AccessNode input(AccessRole::multiline_text_input);
    input.set(AccessProp::children, std::vector<AccessNodeId>{access_group_id(2)});
    // Both run indexes must be below runs.size(), as they are used unchecked; the list of runs
    // therefore can't be empty.
    input.set(AccessProp::text_selection,
              AccessTextSelection{{run_ids[selection.first.first], selection.first.second},
                                  {run_ids[selection.second.first], selection.second.second}});
    update.nodes.push_back({input_id, std::move(input)});
    AccessNode root(AccessRole::window);
    root.set(AccessProp::children, std::vector<AccessNodeId>{input_id});
    update.nodes.push_back({0, std::move(root)});
    update.tree = TreeData{};
    AccessTreeMirror mirror;
    mirror.apply(update);
    return mirror;
}

TEST(InputText, RunsMakeTheTextItsLinesAndItsCaret) {
    // Two rows of one paragraph, then a paragraph of its own, then the empty last one.
    const AccessTreeMirror mirror = input_with_runs({"h\u00e9llo ", "w\u00f6rld\n", "ok\n", ""}, {{0, 2}, {1, 3}});
    const std::optional<InputText> text = InputText::read(mirror, input_id);
    ASSERT_TRUE(text);
    // The runs hold 6, 6, 3 and 0 characters with their newlines, so they start at 0, 6, 12 and 15
    // and the count is 15. The caret is the focus end of the selection, character 3 of run 1: 6 +
    // 3 = 9. The anchor is character 2 of run 0.
    EXPECT_EQ(text->count(), 15);
    EXPECT_EQ(text->caret(), 9);
    EXPECT_EQ(text->anchor(), 2);

    struct Case {
        std::int32_t offset;
        TextGranularity unit;
        const char* text;
        std::int32_t start, end;
    };
    // A line leaves out its newline but keeps the space at which a row wraps: offset 7 gives 6 to
    // 11, with the newline at 11, while offset 0 gives 0 to 6. A space is a unit of its own when
    // asked for a word. Offset 15 lies on the empty last line, 99 is clamped to it, and -4 is
    // clamped to 0.
    for (const Case c : {Case{7, TextGranularity::line, "w\u00f6rld", 6, 11}, Case{0, TextGranularity::line, "h\u00e9llo ", 0, 6},
                         Case{13, TextGranularity::line, "ok", 12, 14}, Case{15, TextGranularity::line, "", 15, 15},
                         Case{8, TextGranularity::word, "w\u00f6rld", 6, 11}, Case{5, TextGranularity::word, " ", 5, 6},
                         Case{1, TextGranularity::character, "\u00e9", 1, 2}, Case{99, TextGranularity::line, "", 15, 15},
                         Case{-4, TextGranularity::word, "h\u00e9llo", 0, 5}}) {
        const TextSpan span = text->string_at(c.offset, c.unit);
        EXPECT_EQ(span.text, c.text) << c.offset;
        EXPECT_EQ(span.start, c.start) << c.offset;
        EXPECT_EQ(span.end, c.end) << c.offset;
    }

    // Offsets become run positions for selection requests: the run and the index in it.
    struct Place {
        std::int32_t offset;
        std::size_t run;
        std::uint64_t character;
    };
    // An offset where two runs meet belongs to the start of the later one: 6 is character 0 of run
    // 1, not character 6 of run 0. In the same way 15 lands in the empty last run, and 40 is
    // clamped to there. Offset 11 is still in run 1, just before its newline.
    for (const Place p : {Place{0, 0, 0}, Place{6, 1, 0}, Place{11, 1, 5}, Place{12, 2, 0}, Place{15, 3, 0}, Place{40, 3, 0}}) {
        const std::optional<AccessTextPosition> at = text->position(p.offset);
        ASSERT_TRUE(at) << p.offset;
        EXPECT_EQ(at->node, access_run_id(1, p.run)) << p.offset;
        EXPECT_EQ(at->character, p.character) << p.offset;
    }
}

TEST(InputText, OneRunHoldingTheWholeTextStillReadsByLine) {
    // Here the newline sits inside a run, so lines can't be taken from run edges alone: offset 4
    // is the "d", and its line starts after the newline at 3.
    const AccessTreeMirror mirror = input_with_runs({"ab\ncd"}, {{0, 4}, {0, 4}});
    const std::optional<InputText> text = InputText::read(mirror, input_id);
    ASSERT_TRUE(text);
    const TextSpan line = text->string_at(4, TextGranularity::line);
    EXPECT_EQ(line.text, "cd");
    const std::optional<AccessTextPosition> at = text->position(4);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->node, access_run_id(1, 0));
    EXPECT_EQ(at->character, 4u);
    EXPECT_EQ(text->caret(), 4);
}

TEST(InputText, SlicesClampAndAnInputWithoutRunsHasNoPositions) {
    TreeUpdate update;
    AccessNode input(AccessRole::text_input);
    // With no runs below the input, the text comes from its value: four characters, though five
    // bytes in UTF-8.
    input.set_text(AccessProp::value, "n\u00e4me");
    update.nodes.push_back({input_id, std::move(input)});
    AccessNode root(AccessRole::window);
    root.set(AccessProp::children, std::vector<AccessNodeId>{input_id});
    update.nodes.push_back({0, std::move(root)});
    AccessTreeMirror mirror;
    mirror.apply(update);
    const std::optional<InputText> text = InputText::read(mirror, input_id);
    ASSERT_TRUE(text);
    struct Case {
        std::int32_t start, end;
        const char* text;
    };
    // An end of -1 means the end of the text, while a negative start is clamped to 0. An end
    // before the start, or a range wholly past the end, gives an empty string.
    for (const Case c : {Case{0, -1, "n\u00e4me"}, Case{1, 2, "\u00e4"}, Case{-3, 1, "n"}, Case{3, 2, ""}, Case{9, 12, ""}})
        EXPECT_EQ(text->slice(c.start, c.end), c.text) << c.start << ".." << c.end;
    EXPECT_EQ(text->character_at(1), U'\u00e4');
    // Offset 4 equals the count, one past the last character, and reads as 0.
    EXPECT_EQ(text->character_at(4), 0u);
    // A position names a run, so without runs there is none, not even for offset 0. The caret is
    // missing too, since no selection was set.
    EXPECT_FALSE(text->position(0));
    EXPECT_FALSE(text->caret());
    EXPECT_FALSE(InputText::read(mirror, 99));
}

}  // namespace
}  // namespace vorla::atspi
