/*
 * Checks a table that keeps one value per widget, indexed by the slot in the widget's id and
 * guarded by its generation. In `WidgetId{1, 4}` the generation is 1 and the slot 4. `entry`
 * creates, finds or replaces a value, `find` gives null unless the generation matches, and
 * `vacate` empties a slot for its current owner alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "vorla-ui/ui/side_table.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

TEST(SideTable, AnOldWidgetsEntryIsInvisibleUntilTheNewOneReplacesIt) {
    SideTable<std::shared_ptr<int>> table;
    const WidgetId old_widget{1, 4};
    const WidgetId new_widget{3, 4};
    auto value = std::make_shared<int>(7);
    table.entry(old_widget) = value;
    EXPECT_EQ(value.use_count(), 2);

    EXPECT_EQ(table.find(new_widget), nullptr);
    ASSERT_NE(table.find(old_widget), nullptr);

    // Same slot 4, newer generation 3: the old value is destroyed now, not when its widget went,
    // so the count drops from 2 to 1.
    EXPECT_EQ(table.entry(new_widget), nullptr);  // a fresh value, the old one released
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_EQ(table.live_count(), 1u);
    EXPECT_EQ(table.find(old_widget), nullptr);
}

TEST(SideTable, AnEntryFarPastTheEndFillsTheGapWithVacantEntries) {
    SideTable<int> table;
    table.entry(WidgetId{1, 1000}) = 5;
    // Slots 0 to 1000 make 1001 entries, of which one is live.
    EXPECT_EQ(table.size(), 1001u);
    EXPECT_EQ(table.live_count(), 1u);
    EXPECT_EQ(table.find(WidgetId{1, 999}), nullptr);
    EXPECT_EQ(*table.find(WidgetId{1, 1000}), 5);
    table.entry(WidgetId{1, 1000}) += 1;  // the same widget finds its entry again
    EXPECT_EQ(*table.find(WidgetId{1, 1000}), 6);
    EXPECT_EQ(table.live_count(), 1u);
}

TEST(SideTable, VacatingTakesOnlyTheWidgetsOwnEntry) {
    SideTable<int> table;
    table.entry(WidgetId{3, 2}) = 1;
    // Slot 2 belongs to generation 3, and slot 9 was never reached; both are refused without
    // effect.
    EXPECT_FALSE(table.vacate(WidgetId{1, 2}));
    EXPECT_FALSE(table.vacate(WidgetId{3, 9}));
    EXPECT_EQ(table.live_count(), 1u);
    EXPECT_TRUE(table.vacate(WidgetId{3, 2}));
    EXPECT_EQ(table.live_count(), 0u);
    EXPECT_EQ(table.find(WidgetId{3, 2}), nullptr);
}

TEST(SideTable, GenerationsCompareAcrossTheWrap) {
    SideTable<int> table;
    table.entry(WidgetId{0xFFFFFFFFu, 1}) = 1;
    // Unsigned, 1 - 0xFFFFFFFF is 2, a small step forward, although 1 is the smaller number.
    table.entry(WidgetId{1, 1}) = 2;  // newer: the generation wrapped around
    EXPECT_EQ(*table.find(WidgetId{1, 1}), 2);
}

TEST(SideTableDeathTest, AHandleOlderThanItsEntryOrTheNullSlotStops) {
    SideTable<int> table;
    table.entry(WidgetId{3, 1}) = 1;
    EXPECT_DEATH(table.entry(WidgetId{1, 1}), HasSubstr("a live widget"));
    EXPECT_DEATH(table.entry(WidgetId::null()), HasSubstr("a live widget"));
}

}  // namespace
}  // namespace vorla
