/*
 * Brings the app from an empty state to a running one: theme and shortcuts, the Bluetooth thread,
 * the database pages, the settings, the greeting and the update check, in that order. A step that
 * fails leaves its text in the state and the start goes on. The solves are not read here;
 * start_app leaves an unread_session marker, and read_session uses it up later.
 */
#include "app/main/app_state.hpp"

#include <cstdio>

#include "app/main/app_theme.hpp"
#include "app/settings/settings_start.hpp"
#include "vorla-ui/ui/shortcuts.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

// Each number ties a key in the Ui's shortcuts to a message in the bindings, so the two must
// differ.
constexpr std::uint32_t focus_mode_command = 1;
constexpr std::uint32_t reset_view_command = 2;

// The trainer page as the settings reader sees it, over the tracked cube state.
class StartTrainer final : public SettingsTrainer {
  public:
    // The page is held by reference and must outlive this adapter; read_settings keeps it only for
    // its own call.
    StartTrainer(TrainerPage& page, std::optional<CubieCube> state) : page_(page), state_(std::move(state)) {}

    std::optional<std::string> apply_settings(const TrainerSettings& settings) override {
        auto applied = page_.apply_settings(settings, state_);
        if (applied) return std::nullopt;
        return std::move(applied.error());
    }

  private:
    TrainerPage& page_;
    std::optional<CubieCube> state_;
};

void read_settings(AppState& state) {
    std::optional<StartTrainer> trainer;
    // Without a database there is no trainer, and the reader gets a null pointer. A cube state
    // that is not known is passed as none rather than as a position.
    if (state.trainer)
        trainer.emplace(*state.trainer, state.cube_known ? std::optional(state.cube_state) : std::nullopt);
    SettingsStart start = start_settings(trainer ? &*trainer : nullptr);
    // Replaces the notice only when there is a new one, so a colour picker failure noted earlier
    // stays visible.
    if (start.notice) state.notice = std::move(start.notice);
    if (start.look) state.look = *start.look;
    state.cross_face_chosen = start.cross_face_chosen;
    state.settings = std::move(start.store);
    state.settings_unsaved_reason = std::move(start.unsaved_reason);
}

}  // namespace

AppState initial_app_state(SmartCubeClock::time_point start, vorla::Date today) {
    AppState state;
    state.virtual_cube.start = start;
    state.today = today;
    return state;
}

void bind_app_shortcuts(vorla::Ui& ui, AppBindings& bindings) {
    ui.shortcuts().bind(focus_mode_command, vorla::Shortcut::ctrl(vorla::Key::character(U'f')));
    ui.shortcuts().bind(reset_view_command, vorla::Shortcut::ctrl(vorla::Key::character(U'r')));
    bindings.bind_shortcut(focus_mode_command, app_message::ToggleFocusMode{});
    bindings.bind_shortcut(reset_view_command, app_message::ResetView{});
}

void start_app(AppState& state, vorla::Ui& ui, StartSeams seams) {
    ui.set_theme(app_theme());
    if (seams.register_image) {
        if (auto images = register_picker_images(seams.register_image))
            state.settings_grid = settings_grid(*images);
        else
            state.notice = std::move(images.error());
    }
    bind_app_shortcuts(ui, state.bindings);

    // The old link goes first, so its command channel closes before the new thread starts.
    state.link.reset();
    state.link.emplace(start_bluetooth_thread(seams.context, std::move(seams.central)));

    const DataFolder data = make_data_folder(seams.data_dir);
    if (data.error) state.database_error = data.error;
    if (data.folder) {
        OpenedDatabase opened =
            open_database(*data.folder, std::move(seams.sources), std::move(seams.trainer_sources));
        if (opened.error) state.database_error = std::move(opened.error);
        if (opened.timing && opened.trainer) {
            state.take_pages(std::move(*opened.timing), std::move(*opened.trainer));
            state.unread_session = AppState::UnreadSession{std::move(opened.path)};
            state.store_checking = true;
        }
    }

    // Must follow take_pages: the settings are applied to state.trainer, which is still empty
    // before it.
    read_settings(state);

    if (seams.zone_failure) {
        std::fprintf(stderr, "tarvolen: no time-zone database (%s): dates are shown in UTC\n",
                     seams.zone_failure->c_str());
        state.zone_notice = "No time-zone database: dates are shown in UTC.";
    }

    state.birthday = seams.birthday;
    if (auto greeting = greeting_on(state.today, seams.birthday)) {
        state.greeting = std::move(greeting);
        state.confetti_pending = true;
    }

    // A build that names no update server has the update turned off.
    if (data.has_data_dir && !seams.endpoint.base.empty()) {
        // data_dir can be read here because has_data_dir is set only when a directory was given.
        state.updater.emplace(clear_update_folder(seams.context, *seams.data_dir / "tarvolen" / "update",
                                                  std::move(seams.endpoint)));
        state.update_state = update_state::Checking{};
        state.updater->start_check();
    }
}

void AppState::take_pages(TimingPage timing_page, TrainerPage trainer_page) {
    timing.emplace(std::move(timing_page));
    trainer.emplace(std::move(trainer_page));
    timing->make_figures_with(make_session_figures);
}

void AppState::read_session() {
    if (!unread_session) return;
    // The path is taken out before the reset destroys it; with the marker gone, a second call
    // returns at once.
    const std::string database = std::move(unread_session->database);
    unread_session.reset();
    if (!timing) return;
    if (auto read = timing->read_solves(); !read) {
        database_error = database_failure(database, read.error());
        // Both pages go together, as in open_database, so a failed read never leaves the trainer
        // without its timing page.
        timing.reset();
        trainer.reset();
    }
}

}  // namespace tarvolen
