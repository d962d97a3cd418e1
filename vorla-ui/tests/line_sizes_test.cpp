/*
 * Checks LineSizes, which keeps a size item per paragraph in blocks of at most 512, each with its
 * largest extent and the sum of its counts. The first tests feed lists to group_blocks and inspect
 * the cuts and summaries. Later ones edit a text buffer and have measure bring the blocks up to
 * date, or ask visible_totals for the line count and widest extent once hidden ranges are taken
 * out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/line_sizes.hpp"

namespace vorla {
namespace {

std::vector<LineSizeItem> items(std::size_t n) {
    std::vector<LineSizeItem> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({float(i % 7), 1});
    return out;
}

TEST(LineSizes, UpTo512ItemsMakeOneBlockThatKeepsTheList) {
    auto given = items(512);
    const LineSizeItem* storage = given.data();
    auto blocks = LineSizes::group_blocks(std::move(given));
    ASSERT_EQ(blocks.size(), 1u);
    // The same address proves that the vector was moved into the block and its items were not
    // copied.
    EXPECT_EQ(blocks[0].items.data(), storage);
    EXPECT_EQ(blocks[0].count_sum, 512u);
    EXPECT_EQ(blocks[0].max_extent, 6.0f);

    EXPECT_TRUE(LineSizes::group_blocks({}).empty());
}

TEST(LineSizes, LongerListsAreCutInto512sFromTheStart) {
    auto blocks = LineSizes::group_blocks(items(513));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].items.size(), 512u);
    EXPECT_EQ(blocks[1].items.size(), 1u);
    EXPECT_EQ(blocks[1].count_sum, 1u);
    // The block's single item is number 512, and 512 % 7 = 1.
    EXPECT_EQ(blocks[1].max_extent, float(512 % 7));
    EXPECT_EQ(LineSizes::group_blocks(items(1025)).size(), 3u);
}

// Negative and NaN extents never raise the maximum, which starts at 0, and a NaN does not hide a
// real extent beside it. The last case sums to 5,000,000,000, which does not fit in 32 bits.
TEST(LineSizes, ExtentsAndSums) {
    struct Case {
        std::vector<LineSizeItem> items;
        float max_extent;
        std::uint64_t count_sum;
    } cases[] = {
        {{{-2, 1}, {NAN, 1}, {-1, 1}}, 0.0f, 3},
        {{{3, 0}, {7.5f, 0}}, 7.5f, 0},
        {{{NAN, 0}, {2, 0}, {NAN, 0}}, 2.0f, 0},
        {{{1, 4'000'000'000u}, {1, 1'000'000'000u}}, 1.0f, 5'000'000'000u},
    };
    for (auto& c : cases) {
        auto blocks = LineSizes::group_blocks(std::move(c.items));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].max_extent, c.max_extent);
        EXPECT_EQ(blocks[0].count_sum, c.count_sum);
    }
}

std::vector<std::size_t> block_sizes(const LineSizes& sizes) {
    std::vector<std::size_t> out;
    for (const auto& block : sizes.blocks)
        out.push_back(block.items.size());
    return out;
}

// A buffer of n paragraphs, not shaped: each paragraph's item is (0, 0).
text::TextBuffer paragraphs(std::size_t n) {
    text::TextBuffer buffer(text::Metrics{15, 20});
    // n - 1 line breaks separate n paragraphs, so n must be at least 1.
    buffer.set_text(std::string(n - 1, '\n'), text::Attrs{});
    return buffer;
}

TEST(LineSizes, UpdatesKeepBlocksBetweenAHalfAndAWholeBlock) {
    const text::TextBuffer built = paragraphs(1200);
    EXPECT_EQ(block_sizes(LineSizes::row_extents(built)), (std::vector<std::size_t>{512, 512, 176}));

    // Worked sizes: removing 300 from the first block leaves 212, which joins the next 512 and is
    // cut into 512 and 212. Inserting 100 gives 612, cut into 512 and 100. Replacing 500 to 530 by
    // one paragraph leaves 500 + 1 + 494 = 995, cut into 512 and 483.
    struct Case {
        const char* what;
        ChangedRange range;
        std::vector<std::size_t> blocks;
    } cases[] = {
        {"a block left below 256 takes in the next", {0, 300, 0}, {512, 212, 176}},
        {"a block grown past 512 is cut again", {10, 10, 100}, {512, 100, 512, 176}},
        {"a range across two blocks", {500, 530, 1}, {512, 483, 176}},
        {"paragraphs appended", {1200, 1200, 3}, {512, 512, 179}},
        {"everything removed", {0, 1200, 0}, {}},
    };
    for (const Case& c : cases) {
        text::TextBuffer buffer = paragraphs(1200);
        LineSizes sizes = LineSizes::row_extents(buffer);
        auto& lines = buffer.lines();
        lines.erase(lines.begin() + std::ptrdiff_t(c.range.first),
                    lines.begin() + std::ptrdiff_t(c.range.end));
        for (std::size_t i = 0; i < c.range.inserted; ++i)
            lines.insert(lines.begin() + std::ptrdiff_t(c.range.first),
                         text::BufferLine("", text::LineEnding::Lf, text::AttrsList()));
        // The buffer is edited first, while the range still counts first and end in the old
        // paragraphs: in the last case end is 1200 although no lines remain.
        sizes.measure(buffer, std::span(&c.range, 1));
        EXPECT_EQ(block_sizes(sizes), c.blocks) << c.what;
        EXPECT_EQ(sizes.total, lines.size()) << c.what;
    }
}

TEST(LineSizes, HiddenRangesTakeOutExactlyTheirParagraphs) {
    // 1,200 paragraphs of one line each; paragraph i is i % 100 wide, and 1,150 is widest.
    std::vector<LineSizeItem> all = items(1200);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i].extent = float(i % 100);
    all[1150].extent = 500;
    all[20].extent = NAN;
    // Filled by hand because the paragraphs of an unshaped buffer all measure (0, 0); total has to
    // agree with the number of items in the blocks.
    LineSizes sizes;
    sizes.blocks = LineSizes::group_blocks(std::move(all));
    sizes.total = 1200;
    // Range ends are exclusive: hiding 10 to 20 removes ten lines and leaves the NaN at 20
    // visible, where it must not disturb the maximum. Hiding 512 to 1024 drops exactly the second
    // block, 1200 - 512 = 688. Once paragraph 1150 is hidden, the widest left is 99.
    struct Case {
        std::vector<HiddenRange> hidden;
        std::uint64_t lines;
        float widest;
    } cases[] = {
        {{}, 1200, 500},
        {{{512, 1024}}, 688, 500},
        {{{10, 20}}, 1190, 500},
        {{{0, 512}, {1100, 1200}}, 588, 99},
        {{{1150, 1151}, {1190, 1200}}, 1189, 99},
        {{{0, 1200}}, 0, 0},
    };
    for (const Case& c : cases) {
        const VisibleTotals totals = sizes.visible_totals(c.hidden);
        EXPECT_EQ(totals.lines, c.lines) << c.hidden.size();
        EXPECT_EQ(totals.widest, c.widest) << c.hidden.size();
    }
}

}  // namespace
}  // namespace vorla
