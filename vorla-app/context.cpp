/*
 * Holds what the app asks of its host until the host collects it. Window calls do not open or
 * close anything themselves: they move entries between the registry's lists, and the host reports
 * back through note_window_opened. The take_ methods hand over what is queued and remove it, so a
 * request is seen once. The clipboard is opened on first use and replaced by an error at teardown.
 * Nothing here locks, so calls must stay on the event-loop thread.
 */
#include "vorla-app/context.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vorla-app/app_data_dir.hpp"

namespace vorla {

namespace {

constexpr double smallest_remembered_side = 32.0;

template <class Records>
bool holds_id(const Records& records, AppWindowId id) {
    // Works for open and pending windows alike, as both records have an `id`.
    return std::ranges::any_of(records, [id](const auto& record) { return record.id == id; });
}

void add_once(std::vector<AppWindowId>& ids, AppWindowId id) {
    if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
}

}  // namespace

bool WindowRegistry::is_open(AppWindowId id) const { return holds_id(open, id); }

bool WindowRegistry::is_pending(AppWindowId id) const { return holds_id(to_open, id); }

Context::Context(ContextConfig config, ContextHandle handle, ClipboardOpener opener)
    : main_window_(std::move(config.main_window)),
      app_name_(std::move(config.app_name)),
      second_name_(std::move(config.second_name)),
      main_window_text_(std::move(config.main_window_text)),
      opener_(std::move(opener)),
      handle_(std::move(handle)),
      icon_(std::move(config.icon)) {
    registry_.quit_policy = config.quit_policy;
}

const ClipboardSlot& Context::clipboard() {
    if (!clipboard_) {
        if (opener_)
            clipboard_ = opener_();
        else
            clipboard_ = std::unexpected(std::string("the app has ended"));
    }
    return *clipboard_;
}

// Storing an error, not just emptying the slot, keeps clipboard() from trying to open again.
// Service copies held elsewhere keep the platform clipboard alive until they go.
void Context::end() {
    opener_ = nullptr;
    clipboard_ = std::unexpected(std::string("the app has ended"));
}

std::optional<Instant> Context::secret_copy_deadline() const {
    // Looks only at a service that is already open, so asking for the deadline does not open one.
    if (clipboard_ && clipboard_->has_value()) return (*clipboard_)->secret_copy_deadline();
    return std::nullopt;
}

SecretCopyExpiry Context::expire_secret_copy(bool force, Instant now) {
    // Forcing drops `now`, which makes any pending copy due. At teardown this must run before
    // end(), after which there is no service left to expire.
    if (clipboard_ && clipboard_->has_value())
        return (*clipboard_)->expire_secret_copy(force ? std::nullopt : std::optional(now));
    return {};
}

Instant Context::now() const { return fixed_clock_ ? *fixed_clock_ : std::chrono::steady_clock::now(); }

void Context::schedule_wakeup(Instant at) {
    // Equal instants are kept as duplicates; take_due_wakeups removes them together.
    wakeups_.insert(std::ranges::upper_bound(wakeups_, at), at);
}

std::optional<Instant> Context::next_wakeup() const {
    if (wakeups_.empty()) return std::nullopt;
    return wakeups_.front();
}

bool Context::take_due_wakeups(Instant now) {
    // Finds the first instant later than `now`. With 10, 20 and 30 queued and `now` at 20, it
    // removes 10 and 20 and leaves 30.
    const auto due = std::ranges::upper_bound(wakeups_, now);
    if (due == wakeups_.begin()) return false;
    wakeups_.erase(wakeups_.begin(), due);
    return true;
}

std::optional<std::filesystem::path> Context::app_data_dir() const { return roaming_app_data_dir(); }

void Context::quit() {
    registry_.quit_mark = true;
    for (PendingWindow& pending : registry_.to_open)
        registry_.to_drop.push_back(std::move(pending));
    registry_.to_open.clear();
    // Open windows are only marked for closing; calling quit twice adds no id twice.
    for (const OpenWindow& window : registry_.open)
        add_once(registry_.to_close, window.id);
}

bool Context::request_main_window() {
    if (registry_.is_open(0) || registry_.is_pending(0)) return false;
    // Uses the description that remember_geometry updates, so a reopened main window gets its last
    // remembered size and position.
    registry_.to_open.insert(registry_.to_open.begin(), PendingWindow{0, main_window_});
    // The text goes with the first request only; a main window opened again later gets none.
    if (main_window_text_ && !main_window_text_queued_) {
        extras_.emplace_back(0, *main_window_text_);
        main_window_text_queued_ = true;
    }
    return true;
}

void Context::close_window(AppWindowId id) {
    // A window still waiting to be opened has nothing to close, so it goes to to_drop instead of
    // to_close.
    const auto pending = std::ranges::find(registry_.to_open, id, &PendingWindow::id);
    if (pending != registry_.to_open.end()) {
        registry_.to_drop.push_back(std::move(*pending));
        registry_.to_open.erase(pending);
        // If that was the last window, open or pending, no later close could end the app, so the
        // mark is set here.
        if (registry_.quit_policy != QuitPolicy::never && registry_.open.empty() && registry_.to_open.empty())
            registry_.quit_mark = true;
        return;
    }
    // An id that is neither pending nor open is ignored.
    if (registry_.is_open(id)) add_once(registry_.to_close, id);
}

void Context::note_window_opened(AppWindowId id, std::uint64_t key) { registry_.open.push_back({id, key}); }

void Context::remember_geometry(const GeometryUpdate& update) {
    const WindowSize& size = update.size;
    // A size is taken whole or not at all: 800 by 20 leaves the earlier size in place.
    if (std::isfinite(size.width) && std::isfinite(size.height) && size.width >= smallest_remembered_side &&
        size.height >= smallest_remembered_side)
        main_window_.size = size;
    // An update without a position keeps the old one, while the two flags below are overwritten
    // each time.
    if (update.position && std::isfinite(update.position->x) && std::isfinite(update.position->y))
        main_window_.position = update.position;
    main_window_.maximized = update.maximized;
    main_window_.fullscreen = update.fullscreen;
}

std::optional<std::string> Context::take_window_extra(AppWindowId id) {
    const auto found = std::ranges::find(extras_, id, &std::pair<AppWindowId, std::string>::first);
    if (found == extras_.end()) return std::nullopt;
    // Moved out before the erase, which destroys the entry.
    std::string text = std::move(found->second);
    extras_.erase(found);
    return text;
}

std::pair<std::vector<AppWindowId>, bool> Context::take_rebuild_requests() {
    return {std::exchange(rebuild_requests_, {}), std::exchange(rebuild_all_, false)};
}

}  // namespace vorla
