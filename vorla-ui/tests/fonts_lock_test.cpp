/*
 * Checks the lock around the shared font system: it keeps threads apart, can be released early,
 * and stops the program when one thread takes it twice.
 */
#include <gtest/gtest.h>

#include <thread>

#include "vorla-ui/fonts.hpp"

namespace vorla {
namespace {

TEST(FontsLock, ReleasedGuardLetsTheThreadLockAgain) {
    Fonts fonts;
    auto guard = fonts.lock();
    guard.release();
    auto again = fonts.lock();
    Fonts shared = fonts;
    EXPECT_TRUE(shared.same_as(fonts));
}

TEST(FontsLock, OtherThreadsWaitForTheLock) {
    Fonts fonts;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                auto guard = fonts.lock();
                // A plain int, so the total of 4 × 1000 relies on the lock alone.
                ++counter;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 4000);
}

TEST(FontsLockDeathTest, SecondLockOnOneThreadStops) {
    // Two unrelated `Fonts`: the rule counts guards per thread, not per object.
    Fonts a, b;
    EXPECT_DEATH(
        {
            auto first = a.lock();
            auto second = b.lock();
        },
        "the fonts were locked twice on one thread; drop a font system guard first");
}

}  // namespace
}  // namespace vorla
