/*
 * Checks how the edit settings of a text field are resolved and turned into indentation. A null
 * pointer resolves to one shared default object, compared by address, while a given config is used
 * itself. Threads that ask for the default must all get that same object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "vorla-ui/ui/text_edit_config.hpp"

namespace vorla {
namespace {

TEST(TextEditConfig, DefaultsAndTheWidgetsOwnOptions) {
    const TextEditConfig& fallback = TextEditConfig::of(nullptr);
    EXPECT_EQ(fallback.limit, 4294967295u);
    EXPECT_FALSE(fallback.indent_with_tabs);
    EXPECT_EQ(fallback.indent_width, 4);
    EXPECT_TRUE(fallback.pairs.empty());
    EXPECT_TRUE(fallback.quotes.empty());
    EXPECT_FALSE(fallback.line_comment || fallback.block_comment || fallback.escape);
    EXPECT_EQ(&fallback, TextEditConfig::shared_default().get());

    auto own = std::make_shared<TextEditConfig>();
    own->indent_with_tabs = true;
    EXPECT_EQ(&TextEditConfig::of(own), own.get());
}

TEST(TextEditConfig, TheDefaultIsMadeOnceForAllThreads) {
    std::vector<const TextEditConfig*> seen(4);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = TextEditConfig::shared_default().get(); });
    for (std::thread& thread : threads) thread.join();
    for (const TextEditConfig* config : seen) EXPECT_EQ(config, seen[0]);
}

TEST(TextEditConfig, IndentationUnitAndLevelWidth) {
    EXPECT_EQ(TextEditConfig::indent_unit(true, 2), "\t");
    EXPECT_EQ(TextEditConfig::indent_unit(false, 2), "  ");
    TextEditConfig config;
    // A level is 4 columns by default, and a width of 0 still counts as 1. With tabs on, the width
    // of 8 is ignored and the level is 4 again.
    EXPECT_EQ(config.level_columns(), 4u);
    config.indent_width = 0;
    EXPECT_EQ(config.level_columns(), 1u);
    config.indent_width = 8;
    config.indent_with_tabs = true;
    EXPECT_EQ(config.level_columns(), 4u);
}

}  // namespace
}  // namespace vorla
