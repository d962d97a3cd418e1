#include "app/main/tarvolen_app.hpp"

#include "vorla-host/host_graphics.hpp"

namespace tarvolen {

void TarvolenApp::init(vorla::FrameContext& ctx) {
    StartSeams seams;
    seams.data_dir = ctx.context.app_data_dir();
    seams.context = ctx.context.clone();
    seams.register_image = [&gpu = ctx.gpu](const vorla::PickerBitmap& bitmap) {
        return gpu.register_image(bitmap.pixels, bitmap.width, bitmap.height);
    };
    start_app(state_, ctx.ui, std::move(seams));
    ctx.wants_rebuild = true;
}

void TarvolenApp::view(vorla::Ui& ui, vorla::AppWindowId) { state_.view(ui); }

// The update hook, the input hook and the file dialog's answer come with the pages they
// drive.
void TarvolenApp::update(vorla::FrameContext&, std::vector<vorla::UiEvent>) {}
void TarvolenApp::on_input(vorla::FrameContext&, const vorla::InputBatch&) {}
void TarvolenApp::on_file_chosen(vorla::FrameContext&, std::uint64_t, std::vector<vorla::ChosenFile>) {}

}  // namespace tarvolen
