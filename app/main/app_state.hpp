#pragma once
// AppState: the app's whole state, one per program. main builds it with what needs no window
// (initial_app_state); the window host's init hook completes it with `start` once the window
// and its Ui exist. From then on only the hooks and handlers change it, on the UI thread.
// Every failure of the start becomes a text here (database_error, notice); nothing stops.
//
// It is the shell's own record, open to the shell's hooks and views, which each read and write
// several of its independent parts; the pages never see it. What keeps a rule of its own keeps
// it private behind its operations: the pages, and the recent turns' bound.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/analysis_view/analysis_view.hpp"
#include "app/connection/bluetooth_thread.hpp"
#include "app/connection/link_records.hpp"
#include "app/main/app_start.hpp"
#include "app/main/greeting.hpp"
#include "app/main/hook_context.hpp"
#include "app/play/recent_turns.hpp"
#include "app/update/update_state.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/messages/page.hpp"
#include "app/settings/cube_look.hpp"
#include "app/settings/settings_store.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/timing/timing_page.hpp"
#include "app/trainer/trainer_page.hpp"
#include "app/update/updater.hpp"
#include "cube-core/cubie_cube.hpp"
#include "smartcube/virtual_cube.hpp"
#include "vorla-app/files.hpp"
#include "vorla-ui/date/date.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
struct InputEvent;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

struct AppState {
    StatisticsView statistics = StatisticsView::make();
    std::optional<TimingPage> timing;
    std::optional<TrainerPage> trainer;
    AnalysisView analysis;
    std::optional<std::string> database_error;
    // The start opens the database without reading the sessions' solves, so that the first
    // frame waits for none of them: the frame after it reads them, or an earlier page switch.
    struct UnreadSession {
        std::string database;  // its path, for the text of a failure
        bool first_frame_begun = false;
    };
    std::optional<UnreadSession> unread_session;
    // The check of the database's pages runs beside the first frames: frames follow it until
    // it ends, so that what it found is said at once.
    bool store_checking = false;
    Page page = Page::Play;
    bool focus_mode = false;
    std::optional<std::uint64_t> pending_import;
    std::optional<LinkEnds> link;
    LinkStatus link_status = LinkStatus::idle();
    // The failed Connect's error line shows under the header, beside Connect, until the
    // user dismisses it (its button, taken by the update hook), opens another page or
    // connects again.
    bool link_failure_shown = false;
    vorla::WidgetId link_failure_dismiss = vorla::WidgetId::none();
    std::optional<std::string> device_info;
    std::optional<std::uint8_t> battery;
    bool cube_known = true;
    std::uint8_t cube_serial = 0;
    CubieCube cube_state = CubieCube::solved();
    RecentTurns recent_turns;
    VirtualCube virtual_cube;
    vorla::Date today;
    CubeLook look;
    SettingsGrid settings_grid = tarvolen::settings_grid(std::nullopt);
    std::optional<SettingsStore> settings;
    // When settings.json could not be used: why changes are not kept, and the record the
    // state implied when that was last said (or at the first update), to notice a change.
    std::optional<std::string> settings_unsaved_reason;
    std::optional<Settings> unsaved_record;
    bool cross_face_chosen = false;
    bool case_times_ready = false;
    std::optional<std::string> notice;
    // Without a usable zone database: that dates are shown in UTC.
    std::optional<std::string> zone_notice;
    AppBindings bindings;
    vorla::WidgetId cube_view = vorla::WidgetId::none();
    vorla::WidgetId confetti = vorla::WidgetId::none();
    bool confetti_pending = false;
    std::optional<Greeting> greeting;
    std::optional<Updater> updater;
    UpdateState update_state;
    std::optional<std::string> update_error;
    std::optional<std::filesystem::path> installer;
    std::optional<Birthday> birthday;  // the build's; none greets nobody

    // The hooks and what they share (update_hook.cpp, cube_events.cpp, input_hook.cpp,
    // page_switching.cpp, message_handler.cpp); all on the UI thread, none waits.
    void update(HookContext& ctx, std::span<const vorla::UiEvent> events);
    void on_cube_event(vorla::Ui& ui, const CubeEvent& event);
    void on_file_chosen(HookContext& ctx, std::uint64_t request,
                        std::optional<std::vector<vorla::ChosenFile>> files);
    void update_failed(std::string text);
    void save_settings();
    void celebrate(HookContext& ctx);
    // `at`: the instant the events happened, which the timers and turns take.
    void on_input(HookContext& ctx, std::span<const vorla::InputEvent> events, vorla::Instant at);
    void feed_keyboard_cube(HookContext& ctx, std::span<const vorla::InputEvent> events, vorla::Instant at);
    // The Timer and Trainer pages over the opened database, joined: the Timer page's import
    // makes what the Statistics page shows of the session it imported, on its own thread.
    void take_pages(TimingPage timing_page, TrainerPage trainer_page);
    // Reads what the start left unread; a store failure closes the database as it would have
    // at the start (both pages go, database_error says why).
    void read_session();
    void open_page(vorla::Ui& ui, Page next);
    void enter_trainer(vorla::Ui& ui);
    // The last step of every hook (shown_state.cpp): what the page shows that follows from the
    // state (the cube view's picture and the trainer's hold, the page's clock) brought to it.
    // Nothing when the hook asked for no frame and no clock runs.
    void derive_shown(HookContext& ctx);
    // The shared cube view brought to what the page shows: the trainer's hold as its home,
    // and without a linked cube the page's state; derive_shown's.
    void sync_cube_view(vorla::Ui& ui);
    // Unloads the replayed solve once the open session no longer lists it: deleted, or
    // another session opened. Called after every change of the Timer page's solves.
    void forget_unlisted_replay();
    void handle_message(vorla::Ui& ui, AppMessage message);
    // Whether a confirmed csTimer import runs, and whether `message` is carried out meanwhile:
    // none that would change the store or leave the page is.
    bool importing() const;
    bool takes_during_import(const AppMessage& message) const;

    // The window's tree for this state (root_view.cpp); answers the root.
    vorla::WidgetId view(vorla::Ui& ui);
};

// What the start reads from outside, so each step can be tested without a window.
struct StartSeams {
    std::optional<std::filesystem::path> data_dir;  // the platform's data folder
    ContextHandle context;
    CentralFactory central = platform_central();
    UpdateEndpoint endpoint = built_in_update_endpoint();
    std::optional<Birthday> birthday = built_birthday();
    TimingSources sources = TimingSources::system();
    TrainerSources trainer_sources = TrainerSources::system();
    ImageRegistrar register_image;  // none: no colour picker
    // Why the system's time zone could not be found (system_zone_lookup); none when it was.
    std::optional<std::string> zone_failure;
};

// The state main hands the window host: the virtual cube started at `start`, today's date.
AppState initial_app_state(SmartCubeClock::time_point start, vorla::Date today);

// Binds Ctrl+F to focus mode and Ctrl+R to the view's reset, in the Ui and in the bindings.
void bind_app_shortcuts(vorla::Ui& ui, AppBindings& bindings);

// Completes the state once the window exists: theme, shortcuts, the Bluetooth thread, data
// folder and database, settings.json, the greeting and the first update check.
void start_app(AppState& state, vorla::Ui& ui, StartSeams seams);

}  // namespace tarvolen
