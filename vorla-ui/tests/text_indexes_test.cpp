// The cached text indexes (line starts, a rope's flat copy) that the text fields keep,
// the table model's group summaries, and the wipe of secret buffers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/widgets/column_summary.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

std::vector<std::optional<std::uint64_t>> line_offsets(const FieldText& text, std::uint64_t lines) {
    std::vector<std::optional<std::uint64_t>> out;
    // Asks for each line number in turn without checking that it exists, so a caller can pass one
    // too many and see the empty answer.
    for (std::uint64_t line = 0; line < lines; ++line) out.push_back(text.line_to_byte(line));
    return out;
}

// A text always has a first line at 0, even when empty, and a final line feed opens one more empty
// line: in "ab\ncd\n" it starts at 6. A carriage return starts no line of its own, so "\r\n\n"
// gives 0, 2 and 3.
TEST(LineStarts, AfterEveryLineFeed) {
    EXPECT_EQ(text_line_starts("ab\ncd\n"), (std::vector<std::uint64_t>{0, 3, 6}));
    EXPECT_EQ(text_line_starts(""), (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(text_line_starts("\r\n\n"), (std::vector<std::uint64_t>{0, 2, 3}));
    // The text's own index, plain or rope, answers the same and nothing past the last line.
    const std::vector<std::optional<std::uint64_t>> expected{0, 3, 6, std::nullopt};
    EXPECT_EQ(line_offsets(FieldText("ab\ncd\n"), 4), expected);
    EXPECT_EQ(line_offsets(FieldText(rope::Rope("ab\ncd\n", 4)), 4), expected);
}

TEST(FlatText, JoinsTheRopesChunksOnce) {
    rope::Rope chunks("ab", 4);
    chunks.insert(2, "c");
    const FieldText text(chunks);
    EXPECT_EQ(text.as_str(), "abc");
    // Two calls give the same address, so the joined copy is kept and not made anew.
    EXPECT_EQ(text.as_str().data(), text.as_str().data());
    const FieldText long_text(rope::Rope("abcdefghij\nkl", 4));
    EXPECT_EQ(long_text.as_str(), "abcdefghij\nkl");
}

struct SummaryTable {
    std::vector<ModelRow> rows{{1, {"1.5"}}, {2, {"2"}}, {3, {"x"}}, {4, {"4.25"}}, {5, {""}}};
    // Groups cover positions in this order, not row indexes. It runs backwards, so positions 0 and
    // 1 are the rows with "" and "4.25", and 2 to 4 those with "x", "2" and "1.5".
    std::vector<std::size_t> order{4, 3, 2, 1, 0};
};

TEST(GroupSummaries, OnePerGroupThenAllRows) {
    const SummaryTable table;
    std::vector<GroupRecord> groups(3);
    groups[0].start = 0, groups[0].end = 2;
    groups[1].start = 2, groups[1].end = 5;
    groups[2].start = 5, groups[2].end = 5;
    const ColumnSummary sum = group_summaries(SummaryKind::Sum, table.order, groups, table.rows, 0);
    EXPECT_TRUE(sum.computed);
    // The sum passes over cells that are not numbers: the second group is 2 + 1.5 = 3.5 despite
    // its "x". A group without rows has an empty sum.
    EXPECT_EQ(sum.group_texts, (std::vector<std::string>{"4.25", "3.5", ""}));
    EXPECT_EQ(sum.total, "7.75");
    const ColumnSummary count = group_summaries(SummaryKind::Count, table.order, groups, table.rows, 0);
    // Count takes every cell that is not empty, so "x" counts here and the empty cell does not: 1
    // and 3, with 4 in total.
    EXPECT_EQ(count.group_texts, (std::vector<std::string>{"1", "3", "0"}));
    EXPECT_EQ(count.total, "4");

    const ColumnSummary ungrouped = group_summaries(SummaryKind::Max, table.order, {}, table.rows, 0);
    EXPECT_TRUE(ungrouped.group_texts.empty());
    EXPECT_EQ(ungrouped.total, "4.25");
}

TEST(GroupSummaries, AGroupOutsideTheOrderStops) {
    const SummaryTable table;
    std::vector<GroupRecord> past(1);
    past[0].start = 3, past[0].end = 6;
    // End 6 is past the 5 rows of the order; below, the start lies after the end.
    EXPECT_DEATH(group_summaries(SummaryKind::Sum, table.order, past, table.rows, 0),
                 HasSubstr("group_summaries: group 0 covers 3..6 of an order of 5 rows"));
    std::vector<GroupRecord> reversed(1);
    reversed[0].start = 2, reversed[0].end = 1;
    EXPECT_DEATH(group_summaries(SummaryKind::Sum, table.order, reversed, table.rows, 0),
                 HasSubstr("group_summaries: group 0 covers 2..1"));
}

TEST(WipeBytes, ZeroesTheWholeBuffer) {
    std::array<std::byte, 13> buffer;
    // Filled with a non-zero byte first, so that the zeros can only come from the wipe. The odd
    // length of 13 would show a tail left over by wiping in larger units.
    buffer.fill(std::byte{0xA5});
    wipe_bytes(buffer);
    EXPECT_EQ(buffer, (std::array<std::byte, 13>{}));
    // An empty buffer must be accepted as well.
    wipe_bytes({});
}

}  // namespace
}  // namespace vorla
