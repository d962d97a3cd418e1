/*
 * Connects the window host's hooks to the one AppState. Each event hook wraps the host's frame in
 * a FrameServices and a HookContext that last for that call alone, lets the state work through
 * them, then folds the state's wishes for a rebuild or another frame back into the host's frame.
 * Start-up takes another path: init gathers what the state needs from the host into StartSeams and
 * asks for a build itself.
 */
#include "app/main/tarvolen_app.hpp"

#include "app/statistics/solve_date.hpp"
#include "vorla-host/host_graphics.hpp"

namespace tarvolen {
namespace {

// The hooks' services over the host's frame.
class FrameServices final : public HookServices {
  public:
    explicit FrameServices(vorla::FrameContext& ctx) : ctx_(ctx) {}

    std::uint64_t open_file_dialog(vorla::FileDialog dialog) override {
        return ctx_.open_file_dialog(std::move(dialog));
    }
    std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate& update) override {
        return ctx_.gpu.update_image(update.image, update.pixels, update.width, update.height);
    }
    void quit() override { ctx_.context.quit(); }

  private:
    // A reference to the host's frame, so the object must not outlive the hook call that made it.
    vorla::FrameContext& ctx_;
};

// Only adds wishes: a flag already set on the frame stays set when the hook asks for nothing.
void hand_back(const HookContext& hook, vorla::FrameContext& ctx) {
    ctx.wants_rebuild = ctx.wants_rebuild || hook.rebuild;
    ctx.wants_redraw = ctx.wants_redraw || hook.animate;
}

}  // namespace

void TarvolenApp::init(vorla::FrameContext& ctx) {
    StartSeams seams;
    seams.data_dir = ctx.context.app_data_dir();
    seams.context = ctx.context.clone();
    // Keeps a reference to the host's gpu, which has to outlive every call of the seam.
    seams.register_image = [&gpu = ctx.gpu](const vorla::PickerBitmap& bitmap) {
        return gpu.register_image(bitmap.pixels, bitmap.width, bitmap.height);
    };
    seams.zone_failure = system_zone_lookup().failure;
    start_app(state_, ctx.ui, std::move(seams));
    ctx.wants_rebuild = true;
}

void TarvolenApp::view(vorla::Ui& ui, vorla::AppWindowId) { state_.view(ui); }

void TarvolenApp::update(vorla::FrameContext& ctx, std::vector<vorla::UiEvent> events) {
    FrameServices services(ctx);
    HookContext hook{ctx.ui, services};
    state_.update(hook, events);
    hand_back(hook, ctx);
}

void TarvolenApp::on_input(vorla::FrameContext& ctx, const vorla::InputBatch& batch) {
    FrameServices services(ctx);
    HookContext hook{ctx.ui, services};
    state_.on_input(hook, batch.inputs, batch.at);
    hand_back(hook, ctx);
}

void TarvolenApp::on_file_chosen(vorla::FrameContext& ctx, std::uint64_t request,
                                 std::vector<vorla::ChosenFile> files) {
    FrameServices services(ctx);
    HookContext hook{ctx.ui, services};
    std::optional<std::vector<vorla::ChosenFile>> chosen;
    // An empty list becomes nullopt. The answer is passed on even so, because the state must clear
    // its pending request.
    if (!files.empty()) chosen = std::move(files);
    state_.on_file_chosen(hook, request, std::move(chosen));
    hand_back(hook, ctx);
}

}  // namespace tarvolen
