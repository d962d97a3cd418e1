/*
 * Checks how a widget's hook list and the table of all lists run, remove and release their hooks.
 * A fake hook answers each advance with a fixed result and writes its number to a log when it is
 * advanced, finished or destroyed, so the tests compare the order in the log with the numbers left
 * in the list. The hooks hold the log by reference, so it is declared before their container and
 * destroyed after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/ui/widget_hooks.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;

// Records its advances and its release in a shared log.
struct Log {
    std::vector<int> advanced;
    std::vector<int> released;
    std::vector<int> finished;
};

class TestHook final : public WidgetHook {
  public:
    TestHook(Log& log, int name, bool done, bool running = false)
        : log_(log), name_(name), done_(done), running_(running) {}
    ~TestHook() override { log_.released.push_back(name_); }
    bool is_running() const override { return running_; }
    bool advance(Instant) override {
        log_.advanced.push_back(name_);
        // True asks the runner to drop this hook, false keeps it for the next run.
        return done_;
    }
    void finish() override { log_.finished.push_back(name_); }
    int name() const { return name_; }

  private:
    Log& log_;
    int name_;
    bool done_;
    bool running_;
};

HookEntry hook(Log& log, int name, bool done, std::uint64_t key = 0, bool running = false) {
    return HookEntry{key, std::make_unique<TestHook>(log, name, done, running)};
}

// The cast throws std::bad_cast if the list holds a hook of another type.
std::vector<int> names(const HookList& list) {
    std::vector<int> out;
    for (const HookEntry& entry : list)
        out.push_back(dynamic_cast<TestHook&>(*entry.hook).name());
    return out;
}

TEST(WidgetHooks, RunWidgetDropsTheFinishedHooksAndKeepsTheOrder) {
    Log log;
    HookList list;
    for (int i = 1; i <= 5; ++i)
        list.push_back(hook(log, i, i == 2 || i == 4));
    WidgetHooks::run_widget(list, Instant{});
    EXPECT_THAT(names(list), ElementsAre(1, 3, 5));
    EXPECT_THAT(log.advanced, ElementsAre(1, 2, 3, 4, 5));
    // Each finished hook is released before the next one is advanced.
    EXPECT_THAT(log.released, ElementsAre(2, 4));
}

TEST(WidgetHooks, RemoveTakesEveryHookOfTheKey) {
    Log log;
    HookList list;
    list.push_back(hook(log, 1, false, 7));
    list.push_back(hook(log, 2, false, 3));
    list.push_back(hook(log, 3, false, 7));
    // Hooks 3 and 4 are neighbours with the same key, so a removal that steps on after erasing one
    // would miss the other.
    list.push_back(hook(log, 4, false, 7));
    WidgetHooks::remove(list, 7);
    EXPECT_THAT(names(list), ElementsAre(2));
    EXPECT_THAT(log.released, ElementsAre(1, 3, 4));
    WidgetHooks::remove(list, 99);
    EXPECT_THAT(names(list), ElementsAre(2));
}

TEST(WidgetHooks, RunAllVacatesEntriesWhoseListsEmptied) {
    Log log;
    WidgetHooks hooks;
    const WidgetId done{1, 1};
    const WidgetId kept{1, 2};
    const WidgetId empty{1, 3};
    hooks.entry(done).push_back(hook(log, 1, true));
    hooks.entry(kept).push_back(hook(log, 2, false));
    hooks.entry(empty);  // an empty list stays only until the next run
    EXPECT_EQ(hooks.live_count(), 3u);
    hooks.run_all(Instant{});
    EXPECT_EQ(hooks.find(done), nullptr);
    EXPECT_EQ(hooks.find(empty), nullptr);
    ASSERT_NE(hooks.find(kept), nullptr);
    EXPECT_EQ(hooks.live_count(), 1u);
}

TEST(WidgetHooks, RemoveKeyedRunningAndFinish) {
    Log log;
    WidgetHooks hooks;
    const WidgetId widget{1, 1};
    hooks.entry(widget).push_back(hook(log, 1, false, 5, true));
    hooks.entry(widget).push_back(hook(log, 2, false, 6));
    EXPECT_TRUE(hooks.any_running());
    // Finishing does not take hooks out of the list: both are still there for the removal by key
    // below.
    hooks.finish_all();
    EXPECT_THAT(log.finished, ElementsAre(1, 2));
    hooks.remove_keyed(widget, 5);
    // Slot 1 is the widget's own slot, so only the generation, 3 against 1, tells the two handles
    // apart.
    hooks.remove_keyed(WidgetId{3, 1}, 6);  // another widget's handle: nothing
    EXPECT_THAT(names(*hooks.find(widget)), ElementsAre(2));
    EXPECT_FALSE(hooks.any_running());
    hooks.release();
    EXPECT_THAT(log.released, ElementsAre(1, 2));
}

}  // namespace
}  // namespace vorla
