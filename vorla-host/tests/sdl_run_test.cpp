// *OnDisplay* tests open real SDL2 windows and run together under xvfb-run (see
// CMakeLists.txt).
#include <gtest/gtest.h>

#include "vorla-host/entry/run.hpp"
#include "vorla-host/host_window.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {
namespace {

// Closes its window after the first frame's update.
struct ClosingApp final : AppHooks {
    void init(FrameContext& ctx) override {
        ++inits;
        size = ctx.window.inner_size();
        views_before_init = views;
    }
    void view(Ui& ui, AppWindowId) override {
        ++views;
        ui.set_root(Style{});
    }
    void update(FrameContext& ctx, std::vector<UiEvent>) override {
        ++updates;
        ctx.context.close_window(ctx.id);
    }
    void on_input(FrameContext&, const InputBatch&) override {}
    void on_file_chosen(FrameContext&, std::uint64_t, std::vector<ChosenFile>) override {}

    int inits = 0;
    int views = 0;
    int views_before_init = -1;
    int updates = 0;
    std::pair<float, float> size;
};

TEST(SdlRun, OpensTheMainWindowRunsInitAndEndsOnCloseOnlyOnceOnDisplay) {
    AppConfig config;
    config.name = "tarvolen";
    // Mesa's GLX multisampling keeps two small blocks past the run, which LeakSanitizer
    // reports; the renderer's own tests cover multisampled frames.
    config.samples = 1;
    HostParts parts;
    parts.log = [](std::string_view) {};  // the portal may be missing under Xvfb
    ClosingApp app;
    const auto ran = run(config, app, parts);
    ASSERT_TRUE(ran) << ran.error().format();
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(app.views_before_init, 0);
    EXPECT_EQ(app.size, (std::pair<float, float>{1000.0f, 760.0f}));
    EXPECT_GE(app.views, 1);
    EXPECT_GE(app.updates, 1);

    ClosingApp again;
    const auto second = run(config, again, parts);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message(), "the event loop failed");
    EXPECT_EQ(again.inits, 0);
}

}  // namespace
}  // namespace vorla
