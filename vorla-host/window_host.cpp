/*
 * Drives one run of the app's event loop and owns the table of open windows. Each turn waits until
 * the earliest deadline or an event, hands the events to their windows, takes a finished
 * appearance reading, marks the frames that are due, draws those the display is ready for and ends
 * with the request pass. Handlers seldom draw: they set flags on a window's entry or on the host,
 * which the later steps of the turn read. Other threads reach the loop through the window system's
 * senders, whose messages arrive as events.
 */
#include "vorla-host/window_host.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "vorla-app/clipboard_service.hpp"
#include "vorla-app/sdl_clipboard.hpp"
#include "vorla-host/appearance_thread.hpp"
#include "vorla-host/input_conversion.hpp"
#include "vorla-host/panel_inspector.hpp"
#include "vorla-host/portal_settings.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

ContextConfig context_config(const AppConfig& config) {
    ContextConfig made;
    made.main_window = main_window_desc(config);
    made.app_name = config.name;
    made.quit_policy = config.quit_policy;
    made.icon = config.icon;
    return made;
}

// Fills only the parts left empty, so a caller's own part stays. The log comes first because the
// appearance thread is given it. `reads` stays null when the caller supplies `read_appearance`;
// otherwise it must live as long as that function is called, since the function keeps a plain
// pointer to the thread.
void fill_default_parts(HostParts& parts, WindowSystem& system, std::unique_ptr<AppearanceThread>& reads) {
    if (!parts.log) parts.log = log_to_stderr;
    if (!parts.native_menus) parts.native_menus = [] { return std::make_unique<NoNativeMenus>(); };
    if (!parts.read_appearance) {
        // Read on a thread of its own over one bus connection for the run; a finished reading
        // wakes the loop, which takes it (take_appearance). Until then the latest one holds.
        reads = std::make_unique<AppearanceThread>(
            [] { return std::make_unique<DbusPortalSettings>(); }, parts.log,
            [sender = system.context_sender()] {
                // The request is empty because its arrival is the message: after the start,
                // handle() turns it into a redraw of all windows, and the same turn takes the
                // reading.
                if (sender) sender->send(ContextRequest{});
            });
        // The first window waits a little for the first reading, so that it opens in the
        // desktop's look.
        parts.read_appearance = [thread = reads.get(), first = true]() mutable {
            // Only the first call may block, and no longer than the bound. Later calls ask for a
            // new reading but answer with the latest finished one, so their answer can be a
            // reading behind until the wake-up arrives.
            if (std::exchange(first, false)) return thread->first_reading(AppearanceThread::first_bound);
            thread->request();
            return thread->latest();
        };
    }
    if (!parts.make_inspector)
        parts.make_inspector = [](Ui& inspected, const KeyChord& toggle) {
            return std::make_unique<PanelInspector>(inspected, toggle);
        };
    if (!parts.make_access_adapter)
        parts.make_access_adapter = [](WindowKey) { return std::make_unique<InactiveAccessAdapter>(); };
    if (!parts.clipboard)
        parts.clipboard = [] { return ClipboardService::open(std::make_unique<SdlClipboard>()); };
}

}  // namespace

// The returned number is the one the app later gets in on_file_chosen, which lets it match an
// answer to its dialog when several are open.
std::uint64_t FrameContext::open_file_dialog(FileDialog dialog) {
    const std::uint64_t request = context.next_dialog_id();
    window.open_file_dialog(std::move(dialog), request);
    return request;
}

WindowHost::WindowHost(AppConfig config, AppHooks& app, WindowSystem& system, HostGraphics& graphics,
                       HostParts parts)
    : config_(std::move(config)), app_(&app), system_(&system), graphics_(&graphics), parts_(std::move(parts)) {
    // Must run before the context is made, which takes the clipboard part. The app, the window
    // system and the graphics are held by pointer and have to outlive the host.
    fill_default_parts(parts_, *system_, appearance_thread_);
    context_ = std::make_unique<Context>(context_config(config_), ContextHandle(system_->context_sender()),
                                         parts_.clipboard);
    dialogs_ = system_->file_chosen_sender();
    menu_model_ = config_.menu;
}

// Covers a host that is driven call by call without run_loop, which does its own teardown before
// returning.
WindowHost::~WindowHost() { teardown(); }

void WindowHost::log(std::string_view text) const { parts_.log("vorla-host: " + std::string(text)); }

void WindowHost::store_error(HostError error) {
    // The first failure is kept, as later ones are often its consequences; each of them still ends
    // the loop.
    if (!error_) error_ = std::move(error);
    end_loop();
}

std::expected<void, HostError> WindowHost::result() const {
    if (error_) return std::unexpected(*error_);
    return {};
}

// Searches the whole table, because it is keyed by the system's window key and not by the app's
// id. The pointer holds until that entry is erased; adding other windows does not move it.
WindowEntry* WindowHost::entry_of(AppWindowId id) {
    for (auto& [key, entry] : windows_)
        if (entry.id == id) return &entry;
    return nullptr;
}

bool WindowHost::native_menu_in(WindowKey window) const {
    return menu_place_ == MenuPlace::all_windows || (menu_place_ == MenuPlace::one_window && menu_window_ == window);
}

FrameContext WindowHost::frame_context(WindowEntry& entry) {
    return FrameContext{.window = *entry.window,
                        .resize_border = entry.resize_border,
                        .context = *context_,
                        .ui = *entry.ui,
                        .gpu = *graphics_,
                        .geometry = entry.geometry,
                        .id = entry.id,
                        .native_menu = native_menu_in(entry.window->key())};
}

void WindowHost::rebuild(WindowEntry& entry) {
    entry.ui->rebuild([this, id = entry.id](Ui& ui) { app_->view(ui, id); });
    // The rebuilt tree is not on screen until a frame draws it.
    entry.frame_asked = true;
}

void WindowHost::start() {
    if (started_) return;
    started_ = true;
    const WindowRegistry& registry = context_->windows();
    // A quit that came before the start leaves its mark in the registry, and then no main window
    // is asked for.
    if (config_.open_main_window && !registry.quit_mark) context_->request_main_window();
    // A wake-up is the only request this platform carries.
    if (!early_requests_.empty()) redraw_all_ = true;
    early_requests_.clear();
    // run_loop waits before its own first pass, so without this one the main window would not open
    // until some event or deadline ended that wait.
    request_pass();
}

void WindowHost::close_requested(WindowKey window) {
    // Without a GPU the request is dropped. Otherwise it only goes to the context under the app's
    // id; the entry is still there when this returns, unlike after a Destroyed event, which goes
    // straight to close_window.
    if (!graphics_->has_gpu()) return;
    const auto found = windows_.find(window);
    if (found != windows_.end()) context_->close_window(found->second.id);
}

void WindowHost::quit() { context_->quit(); }

void WindowHost::handle(const SystemEvent& event) {
    const auto entry_for = [this](WindowKey key) -> WindowEntry* {
        const auto found = windows_.find(key);
        return found == windows_.end() ? nullptr : &found->second;
    };
    // Events for a window the host does not know are dropped.
    const auto with_entry = [&](WindowKey key, auto&& action) {
        if (WindowEntry* entry = entry_for(key)) action(*entry);
    };
    std::visit(Overloaded{
                   [&](const SystemEvent::CloseRequested& e) { close_requested(e.window); },
                   [&](const SystemEvent::Destroyed& e) { close_window(e.window); },
                   [&](const SystemEvent::Resized& e) {
                       with_entry(e.window, [&](WindowEntry& entry) { resized(e.window, entry); });
                   },
                   [&](const SystemEvent::RedrawRequested& e) {
                       with_entry(e.window, [&](WindowEntry& entry) {
                           graphics_->expose(e.window);
                           entry.frame_asked = true;
                       });
                   },
                   [&](const SystemEvent::ScaleChanged& e) {
                       with_entry(e.window, [&](WindowEntry& entry) { scale_changed(entry, e.scale); });
                   },
                   [&](const SystemEvent::Moved& e) {
                       with_entry(e.window, [&](WindowEntry& entry) { moved(entry); });
                   },
                   [&](const SystemEvent::Input& e) {
                       with_entry(e.window, [&](WindowEntry& entry) { handle_input(entry, event, e); });
                   },
                   [&](const SystemEvent::QuitRequested&) { context_->quit(); },
                   [&](const SystemEvent::Request& e) {
                       // Requests from before the start are kept, and start() folds them into a
                       // single redraw.
                       if (!started_)
                           early_requests_.push_back(e.request);
                       else
                           redraw_all_ = true;
                   },
                   [&](const SystemEvent::Chosen& e) {
                       WindowEntry* entry = entry_for(e.chosen.window);
                       // The window that opened the dialog may have closed meanwhile. Any open
                       // window then stands in, in no particular order, so that the app still gets
                       // its answer; with none open the answer is dropped.
                       if (entry == nullptr && !windows_.empty()) entry = &windows_.begin()->second;
                       if (entry == nullptr) return;
                       // An answer without files reaches the hook as an empty list.
                       std::vector<ChosenFile> files = e.chosen.files.value_or(std::vector<ChosenFile>{});
                       run_hook(*entry, [&](FrameContext& ctx) {
                           app_->on_file_chosen(ctx, e.chosen.request, std::move(files));
                       });
                   },
                   [&](const SystemEvent::MenuItem& e) { menu_item_chosen(e.id); },
                   [&](const SystemEvent::AppearanceChanged& e) { appearance_changed(e.appearance, e.dark); },
                   [&](const SystemEvent::Access& e) {
                       with_entry(e.window, [&](WindowEntry& entry) { access_requested(e.window, entry, e); });
                   },
                   [](const SystemEvent::Other&) {},
               },
               event.what);
}

std::optional<Instant> WindowHost::next_wakeup() const {
    // A time already reached makes the wait return at once.
    if (redraw_all_) return context_->now();
    std::optional<Instant> earliest = context_->next_wakeup();
    const auto consider = [&earliest](std::optional<Instant> at) {
        if (at && (!earliest || *at < *earliest)) earliest = at;
    };
    consider(context_->secret_copy_deadline());
    // What a window waits for comes with its next frame, which waits for the display.
    const Instant now = context_->now();
    for (const auto& [key, entry] : windows_) {
        // The earliest moment a frame may be drawn. With a period of 16 ms and `frame_due` 10 ms
        // away it is in 10 ms; if the clock was set back an hour, the minimum limits it to 16 ms.
        const Instant drawable = entry.input_asked ? now : std::min(entry.frame_due, now + entry.frame_period);
        if (entry.frame_asked) consider(drawable);
        // A deadline earlier than the drawable moment is put off to it: due in 4 ms but drawable
        // in 10, the loop wakes in 10. Waking sooner would find a frame it may not draw yet, and
        // the loop would spin.
        if (const std::optional<Instant> at = entry.ui->next_wakeup()) consider(std::max(*at, drawable));
    }
    return earliest;
}

void WindowHost::ask_due_frames() {
    for (auto& [key, entry] : windows_) {
        // The clock is read after the Ui's answer: an animating Ui answers its own now, which
        // an instant read before it would always precede, leaving the loop spinning frameless.
        const std::optional<Instant> due = entry.ui->next_wakeup();
        if (due && *due <= context_->now()) entry.frame_asked = true;
    }
}

void WindowHost::draw_asked_frames() {
    for (auto& [key, entry] : windows_) {
        if (!entry.frame_asked) continue;
        // A clock set back (a test's fixed one) holds no frame for longer than one period.
        const Instant now = context_->now();
        // A held frame keeps its flag and is tried again next turn. With a period of 16 ms, 10 ms
        // to go holds it, while 3 s to go can only come from a changed clock and draws now.
        if (!entry.input_asked && now < entry.frame_due && entry.frame_due - now <= entry.frame_period) continue;
        // Cleared before drawing, so that a frame asked for during draw_frame survives for a later
        // turn.
        entry.frame_asked = false;
        entry.input_asked = false;
        // Counted from now and not from the old due time, so a late frame is not followed by a
        // burst to catch up.
        entry.frame_due = now + entry.frame_period;
        draw_frame(key, entry);
        if (exit_requested_) return;
    }
}

void WindowHost::run_loop() {
    start();
    std::vector<SystemEvent> events;
    while (!exit_requested_) {
        events.clear();
        system_->wait_events(next_wakeup(), events);
        for (SystemEvent& event : events) {
            handle(event);
            // Comes after handle(), which still needs the event's text.
            wipe_input_text(event);
        }
        // Ahead of the drawing, so that a changed look shows in this turn's frames.
        take_appearance();
        ask_due_frames();
        // A wake-up that came with these events is drawn in this turn, not after another wait.
        take_redraw_all();
        draw_asked_frames();
        // Skips the pass once the end is asked for, so that it opens no further windows.
        if (exit_requested_) break;
        request_pass();
    }
    teardown();
}

}  // namespace vorla
