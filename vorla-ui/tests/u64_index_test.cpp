#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "vorla-ui/ui/u64_index.hpp"

namespace vorla {
namespace {

// Random keys, 0 among them, against a standard map, over several clears: what a clear
// forgets must never show up again, however the probe chains of the next round run.
TEST(U64Index, AgreesWithAStandardMapAcrossClears) {
    std::mt19937_64 random(7);
    U64Index index;
    for (int round = 0; round < 5; ++round) {
        std::unordered_map<std::uint64_t, std::uint32_t> expected;
        const int count = 10 + round * 400;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t key = i == 0 ? 0 : random() % 5000;
            const auto [value, made] = index.try_emplace(key, static_cast<std::uint32_t>(i));
            const auto [at, fresh] = expected.try_emplace(key, static_cast<std::uint32_t>(i));
            ASSERT_EQ(made, fresh);
            ASSERT_EQ(*value, at->second);
        }
        EXPECT_EQ(index.size(), expected.size());
        for (std::uint64_t key = 0; key < 5000; ++key) {
            const std::uint32_t* found = index.find(key);
            const auto at = expected.find(key);
            ASSERT_EQ(found != nullptr, at != expected.end()) << key;
            if (found) {
                ASSERT_EQ(*found, at->second);
            }
        }
        index.clear();
        EXPECT_TRUE(index.empty());
        EXPECT_EQ(index.find(0), nullptr);
    }
}

}  // namespace
}  // namespace vorla
