#include <gtest/gtest.h>

#include <cmath>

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
    EXPECT_EQ(blocks[1].max_extent, float(512 % 7));
    EXPECT_EQ(LineSizes::group_blocks(items(1025)).size(), 3u);
}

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

}  // namespace
}  // namespace vorla
