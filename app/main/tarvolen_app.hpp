#pragma once
// TarvolenApp: the app's hooks for the window host, over the one AppState. init completes
// the state once the window exists; the root view and the update and input hooks build on
// the state in their own files.

#include "app/main/app_state.hpp"
#include "vorla-host/app_hooks.hpp"

namespace tarvolen {

class TarvolenApp final : public vorla::AppHooks {
  public:
    explicit TarvolenApp(AppState state) : state_(std::move(state)) {}

    void init(vorla::FrameContext& ctx) override;
    void view(vorla::Ui& ui, vorla::AppWindowId id) override;
    void update(vorla::FrameContext& ctx, std::vector<vorla::UiEvent> events) override;
    void on_input(vorla::FrameContext& ctx, const vorla::InputBatch& batch) override;
    void on_file_chosen(vorla::FrameContext& ctx, std::uint64_t request,
                        std::vector<vorla::ChosenFile> files) override;

    AppState& state() { return state_; }

  private:
    AppState state_;
};

}  // namespace tarvolen
