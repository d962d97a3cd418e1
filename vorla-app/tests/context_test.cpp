/*
 * Checks the app's context without a window system: waking the event loop, the clipboard slot, due
 * wakeups, the remembered geometry and the queues of windows to open, drop and close. A context is
 * built from a config, a handle around a fake sender and a clipboard opener. Window requests only
 * change queues and the quit mark, which the tests read back where a host would act on them.
 */
#include "vorla-app/context.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "vorla-app/platform_clipboard.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;

// The event loop's sender: counts what arrives until the loop closes.
struct LoopSender final : ContextSender {
    // Atomic because the clone test calls send from eight threads at once; a plain int would lose
    // counts.
    std::atomic<int> received = 0;
    std::atomic<bool> closed = false;

    // True means the loop has ended and the request went nowhere, so it is not counted. The
    // handle's wake passes this answer on.
    bool send(ContextRequest) override {
        if (closed) return true;
        ++received;
        return false;
    }
};

// Succeeds at each call and holds nothing; it is here only so that a service can be opened.
struct NoClipboard final : PlatformClipboard {
    ClipboardResult<std::string> text() override { return std::string(); }
    ClipboardResult<void> set_text(std::string_view) override { return {}; }
    ClipboardResult<void> clear() override { return {}; }
};

// The size 1200 by 800 and the position 10, 20 are also what the geometry cases expect back when
// an update is refused.
ContextConfig config() {
    ContextConfig c;
    c.main_window.title = "Tarvolen";
    c.main_window.size = {1200.0, 800.0};
    c.main_window.position = WindowPosition{10.0, 20.0};
    c.app_name = "tarvolen";
    return c;
}

Context context_with(ClipboardOpener opener = nullptr, ContextConfig c = config()) {
    return Context(std::move(c), ContextHandle(std::make_shared<LoopSender>()), std::move(opener));
}

TEST(ContextHandle, WakesAfterTheLoopClosedAnswerEnded) {
    auto sender = std::make_shared<LoopSender>();
    Context context(config(), ContextHandle(sender), nullptr);
    const ContextHandle handle = context.clone();
    EXPECT_FALSE(Context::wake(handle));
    sender->closed = true;
    EXPECT_TRUE(Context::wake(handle));
    // Two wakes were sent but one arrived, as the second came after the loop had closed.
    EXPECT_EQ(sender->received, 1);
    EXPECT_TRUE(ContextHandle().wake()) << "an empty handle reaches nothing";
}

TEST(ContextHandle, ClonesOnManyThreadsAllReachTheSender) {
    auto sender = std::make_shared<LoopSender>();
    Context context(config(), ContextHandle(sender), nullptr);
    constexpr int threads = 8;
    constexpr int wakes = 10'000;
    std::atomic<int> ended = 0;
    std::vector<std::thread> workers;
    // Each worker owns its own clone, made on this thread before the worker starts, so the context
    // itself is not touched from several threads.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([handle = context.clone(), &ended] {
            for (int i = 0; i < wakes; ++i)
                if (handle.wake()) ++ended;
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(ended, 0);
    // With 8 threads of 10,000 wakes each, exactly 80,000 must arrive. The counts are read after
    // the joins, when they are final.
    EXPECT_EQ(sender->received, threads * wakes);
}

TEST(ContextClipboard, OpensOnceAndKeepsWhatTheOpenerAnswered) {
    int opened = 0;
    Context context = context_with([&opened]() -> ClipboardSlot {
        ++opened;
        return ClipboardService::open(std::make_unique<NoClipboard>());
    });
    const ClipboardSlot& first = context.clipboard();
    ASSERT_TRUE(first.has_value());
    // The same address shows that the stored slot is handed out, not a newly opened one.
    EXPECT_EQ(&context.clipboard(), &first);
    EXPECT_EQ(opened, 1);

    // Ending the context replaces the opened service with an error, and asking again does not run
    // the opener a second time.
    context.end();
    ASSERT_FALSE(context.clipboard().has_value());
    EXPECT_EQ(context.clipboard().error(), "the app has ended");
    EXPECT_EQ(opened, 1);
}

TEST(ContextClipboard, AStoredErrorComesBackWithoutTheOpener) {
    int opened = 0;
    Context context = context_with([&opened]() -> ClipboardSlot {
        ++opened;
        return ClipboardService::open(nullptr);
    });
    // Copied into a string, so that the later call is compared with the earlier answer and not
    // with itself.
    const std::string error = context.clipboard().error();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(context.clipboard().error(), error);
    EXPECT_EQ(opened, 1);
}

TEST(ContextWakeups, DueInstantsLeaveInOrder) {
    Context context = context_with();
    const Instant now{10s};
    context.set_fixed_clock(now);
    EXPECT_EQ(context.now(), now);
    // Queued out of order and with a duplicate. In order they are now - 1s, now, now, now + 1s,
    // now + 2s, so the first take removes three and leaves now + 1s as the next.
    for (Instant at : {now + 2s, now, now - 1s, now + 1s, now})
        context.schedule_wakeup(at);

    EXPECT_TRUE(context.take_due_wakeups(now)) << "instants equal to now are due";
    EXPECT_EQ(context.next_wakeup(), now + 1s);
    EXPECT_FALSE(context.take_due_wakeups(now)) << "all later: none go";
    EXPECT_TRUE(context.take_due_wakeups(now + 1s));
    EXPECT_EQ(context.next_wakeup(), now + 2s);
}

TEST(ContextGeometry, KeepsOnlyUsableSizesAndPositions) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        GeometryUpdate update;
        WindowSize size;
        WindowPosition position;
    };
    // Size and position are judged separately. A width of 31.9 is under the minimum of 32, so the
    // whole size is refused while the position is taken; 32 by 32 is just enough. Infinite values
    // are refused, a missing position keeps the old one, and the maximized flag is taken in each
    // case.
    const Case cases[] = {
        {{{640.0, 480.0}, WindowPosition{5.0, 6.0}, false, false}, {640.0, 480.0}, {5.0, 6.0}},
        {{{31.9, 480.0}, WindowPosition{5.0, 6.0}, false, false}, {1200.0, 800.0}, {5.0, 6.0}},
        {{{640.0, infinity}, std::nullopt, false, false}, {1200.0, 800.0}, {10.0, 20.0}},
        {{{32.0, 32.0}, WindowPosition{infinity, 6.0}, true, false}, {32.0, 32.0}, {10.0, 20.0}},
    };
    for (const Case& c : cases) {
        Context context = context_with();
        context.remember_geometry(c.update);
        EXPECT_EQ(context.main_window().size, c.size) << c.update.size.width;
        EXPECT_EQ(context.main_window().position, c.position) << c.update.size.width;
        EXPECT_EQ(context.main_window().maximized, c.update.maximized);
    }
}

TEST(ContextWindows, MainWindowIsQueuedOnceAtTheFront) {
    ContextConfig c = config();
    c.main_window_text = "first";
    Context context = context_with(nullptr, std::move(c));
    // Another window is already waiting, so the main window, id 0, has to be put ahead of it.
    context.windows().to_open.push_back({3, WindowDesc{}});
    EXPECT_TRUE(context.request_main_window());
    EXPECT_FALSE(context.request_main_window());
    ASSERT_EQ(context.windows().to_open.size(), 2u);
    EXPECT_EQ(context.windows().to_open[0].id, 0u);
    EXPECT_EQ(context.windows().to_open[0].desc.title, "Tarvolen");
    EXPECT_EQ(context.take_window_extra(0), "first");
    // Taking the text removes it, so a second take finds none.
    EXPECT_EQ(context.take_window_extra(0), std::nullopt);

    // After it was dropped and asked for again, its text is not queued a second time.
    context.close_window(0);
    EXPECT_TRUE(context.request_main_window());
    EXPECT_EQ(context.take_window_extra(0), std::nullopt);
}

TEST(ContextWindows, QuitDropsWhatIsPendingAndClosesEveryOpenWindowOnce) {
    Context context = context_with();
    context.note_window_opened(0, 100);
    context.note_window_opened(2, 102);
    context.close_window(2);
    context.quit();
    EXPECT_TRUE(context.windows().quit_mark);
    // Window 2 was already due to close, so quitting adds only window 0 behind it.
    EXPECT_EQ(context.windows().to_close, (std::vector<AppWindowId>{2, 0}));

    Context pending = context_with();
    pending.request_main_window();
    pending.quit();
    EXPECT_TRUE(pending.windows().quit_mark);
    EXPECT_TRUE(pending.windows().to_open.empty());
    // A window that was never opened is moved to the dropped ones, as there is nothing to close
    // yet.
    ASSERT_EQ(pending.windows().to_drop.size(), 1u);
}

TEST(ContextWindows, ClosingAPendingWindowMaySetTheQuitMark) {
    // The one pending window is both the main and the last one, so dropping it satisfies either
    // closing policy; only `never` keeps the app running.
    for (QuitPolicy policy : {QuitPolicy::last_window_closed, QuitPolicy::main_window_closed, QuitPolicy::never}) {
        ContextConfig c = config();
        c.quit_policy = policy;
        Context context = context_with(nullptr, std::move(c));
        context.request_main_window();
        context.close_window(0);
        EXPECT_TRUE(context.windows().to_open.empty());
        EXPECT_EQ(context.windows().to_drop.size(), 1u);
        EXPECT_EQ(context.windows().quit_mark, policy != QuitPolicy::never);
    }

    Context open = context_with();
    open.note_window_opened(0, 100);
    open.close_window(0);
    // A second request for the same window must not queue it twice.
    open.close_window(0);
    EXPECT_EQ(open.windows().to_close, std::vector<AppWindowId>{0});
    EXPECT_FALSE(open.windows().quit_mark) << "the host decides once the last window has closed";
}

}  // namespace
}  // namespace vorla
