// The update hook: once per wake-up, the frame's widget events and the Bluetooth thread's and
// the update threads' results become changes of the app state, in a fixed order of named
// steps, and last what the page shows is derived from the state (shown_state.cpp). Receivers
// are drained without waiting; a wake-up with nothing pending touches no widget and allocates
// nothing.

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cube_view/confetti.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/main/app_cube_view.hpp"
#include "app/main/app_state.hpp"
#include "app/main/link_events.hpp"
#include "app/update/installer.hpp"
#include "session/solve_time.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

// The first update comes with the first frame, which goes up without the session's solves;
// the next frame's update reads them.
void read_after_first_frame(AppState& state, HookContext& ctx) {
    if (!state.unread_session) return;
    if (!std::exchange(state.unread_session->first_frame_begun, true)) {
        ctx.animate = true;
        return;
    }
    state.read_session();
    ctx.rebuild = true;
}

void follow_store_check(AppState& state, HookContext& ctx) {
    if (!state.store_checking) return;
    if (state.timing && state.timing->store_checking()) {
        ctx.animate = true;
        return;
    }
    state.store_checking = false;
    ctx.rebuild = true;
}

void take_settings_grid(AppState& state, HookContext& ctx, std::span<const vorla::UiEvent> events) {
    for (const auto& change : state.settings_grid.take_changes(ctx.ui, events)) {
        ctx.rebuild = true;
        const auto* value = change.template get<SettingsGrid::Change::Value>();
        const auto* color = value ? value->value.template get<vorla::PropertyValue::Color>() : nullptr;
        if (!color) continue;
        vorla::Rgba opaque = color->value;
        opaque.a = 1.0f;
        if (color->value.a < 1.0f)
            state.settings_grid.set_value(value->key, vorla::PropertyValue{vorla::PropertyValue::Color{opaque}});
        state.look.set_color(value->key, opaque);
        // The Settings page may not have built the view yet.
        if (!state.cube_view.is_none())
            if (CubeView* view = ctx.ui.custom_widget<CubeView>(state.cube_view)) view->set_look(state.look);
    }
    if (!state.settings_grid.color_popup) return;
    for (const vorla::BitmapUpdate& update : state.settings_grid.color_popup->picker.bitmap_updates())
        if (auto done = ctx.services.update_image(update); !done)
            state.notice = "The color picker: " + done.error().format();
}

void take_page_events(AppState& state, HookContext& ctx, std::span<const vorla::UiEvent> events) {
    // The confirm dialogs and the session chooser change the solves here, not by message.
    if (state.page != Page::Play && state.timing && state.timing->take_events(ctx.ui, events)) {
        state.forget_unlisted_replay();
        ctx.rebuild = true;
    }
    if (state.page == Page::Trainer && state.trainer) {
        const std::optional<CubieCube> known =
            state.cube_known ? std::optional(state.cube_state) : std::nullopt;
        if (state.trainer->take_events(ctx.ui, events, known)) ctx.rebuild = true;
    }
    if (state.page == Page::Statistics && state.timing) {
        if (auto action = state.statistics.take_events(ctx.ui, events, ctx.rebuild)) {
            state.timing->handle(std::move(*action), std::nullopt);
            state.forget_unlisted_replay();
            ctx.rebuild = true;
        }
    }
}

// The dismiss button of the failed Connect's line.
void take_link_failure(AppState& state, HookContext& ctx, std::span<const vorla::UiEvent> events) {
    if (!state.link_failure_shown) return;
    for (const vorla::UiEvent& event : events)
        if (const auto* click = event.get<vorla::UiEvent::Click>(); click && click->widget == state.link_failure_dismiss) {
            state.link_failure_shown = false;
            ctx.rebuild = true;
        }
}

void open_import_dialog(AppState& state, HookContext& ctx) {
    vorla::FileDialog dialog;
    dialog.title = "Import a csTimer export";
    dialog.add_filter("csTimer export", {"txt", "json"});
    state.pending_import = ctx.services.open_file_dialog(std::move(dialog));
}

void take_messages(AppState& state, HookContext& ctx, std::span<const vorla::UiEvent> events) {
    if (events.empty()) return;
    std::vector<AppMessage> messages = collect_messages(state.bindings, ctx.ui, events);
    for (AppMessage& message : messages) {
        ctx.rebuild = true;
        if (!state.takes_during_import(message)) continue;
        if (std::holds_alternative<app_message::ImportCsTimer>(message))
            open_import_dialog(state, ctx);
        else
            state.handle_message(ctx.ui, std::move(message));
    }
}

// While an export is read or an import runs on its thread, every frame looks at it: what it
// does in the dialog, and at its end the confirmation or the page's hand-over.
void watch_import(AppState& state, HookContext& ctx) {
    if (!state.timing) return;
    const bool was_importing = state.importing();
    if (was_importing && state.timing->poll_import(ctx.ui.now())) ctx.rebuild = true;
    if (std::optional<CsTimerExport> exported = state.timing->take_read_export()) {
        state.statistics.confirm_import(std::move(*exported));
        ctx.rebuild = true;
    }
    if (state.importing()) {
        ctx.animate = true;
        return;
    }
    if (was_importing) state.forget_unlisted_replay();
}

void take_update_results(AppState& state, HookContext& ctx) {
    if (!state.updater) return;
    bool taken = false;
    while (std::optional<UpdateEvent> event = state.updater->try_receive()) {
        taken = true;
        if (auto* check = std::get_if<CheckDone>(&*event)) {
            if (!check->result) {
                std::fprintf(stderr, "tarvolen: looking for an update: %s\n", check->result.error().c_str());
                state.update_state = update_state::Failed{std::move(check->result.error())};
            } else if (!*check->result) {
                state.update_state = update_state::UpToDate{};
            } else {
                state.update_state = update_state::Ready{std::move(**check->result)};
            }
            continue;
        }
        DownloadResult& download = std::get<DownloadDone>(*event).result;
        if (!download) {
            state.update_failed(std::move(download.error()));
        } else if (auto started = run_installer(*download); started) {
            state.installer = std::move(*download);
        } else {
            state.update_failed(std::move(started.error()));
        }
    }
    if (!taken) return;
    if (state.installer) {
        // The installer replaces the program, so the app ends with its settings saved.
        state.save_settings();
        ctx.services.quit();
    }
    ctx.rebuild = true;
}

void run_replay(AppState& state, HookContext& ctx, std::span<const vorla::UiEvent> events) {
    if (state.page != Page::Analysis) return;
    const vorla::Instant now = ctx.ui.now();
    if (state.analysis.take_events(ctx.ui, events, now)) ctx.rebuild = true;
    if (!state.analysis.replay || !state.analysis.replay->playing()) return;
    const std::optional<std::size_t> step = state.analysis.replay->current_step();
    state.analysis.tick(now);
    state.analysis.show_on_cube(app_cube_view(ctx.ui, state.cube_view), now);
    state.analysis.refresh_widgets(ctx.ui);
    if (state.analysis.replay->playing())
        ctx.animate = true;
    else
        ctx.rebuild = true;
    // The steps table and the panel's step bar highlight the step being played.
    if (state.analysis.replay->current_step() != step) ctx.rebuild = true;
}

}  // namespace

void AppState::update(HookContext& ctx, std::span<const vorla::UiEvent> events) {
    read_after_first_frame(*this, ctx);
    follow_store_check(*this, ctx);
    if (page == Page::Settings) take_settings_grid(*this, ctx, events);
    take_page_events(*this, ctx, events);
    take_link_failure(*this, ctx, events);
    take_messages(*this, ctx, events);
    watch_import(*this, ctx);
    if (take_link_events(*this, ctx.ui)) ctx.rebuild = true;
    save_settings();
    celebrate(ctx);
    take_update_results(*this, ctx);
    run_replay(*this, ctx, events);
    derive_shown(ctx);
}

void AppState::on_file_chosen(HookContext& ctx, std::uint64_t request,
                              std::optional<std::vector<vorla::ChosenFile>> files) {
    // A dialog replaced by a later one answers for nothing.
    if (pending_import == request) {
        pending_import.reset();
        if (files && !files->empty() && timing) {
            // Read on a thread of its own; watch_import opens the confirmation with what it gave.
            timing->read_export(std::move(files->front()));
            ctx.rebuild = true;
            ctx.animate = true;
        }
    }
    derive_shown(ctx);
}

void AppState::update_failed(std::string text) {
    std::fprintf(stderr, "tarvolen: updating: %s\n", text.c_str());
    update_error = "The update did not work: " + text;
    if (!updater) return;
    update_state = update_state::Checking{};
    updater->start_check();
}

void AppState::save_settings() {
    // Without the database the settings are never written.
    if (!trainer) return;
    if (!settings) {
        // Nothing is written, but a change is not shown as kept either.
        if (!settings_unsaved_reason) return;
        Settings record = settings_record(trainer->settings(), look, std::nullopt);
        if (unsaved_record && record != *unsaved_record)
            notice = "Settings could not be saved: " + *settings_unsaved_reason;
        unsaved_record = std::move(record);
        return;
    }
    const Settings record = settings->record_for(trainer->settings(), look);
    if (auto saved = settings->save_if_changed(record); !saved)
        notice = "Settings could not be saved: " + saved.error().format();
}

void AppState::celebrate(HookContext& ctx) {
    if (!timing) return;
    const bool saved = timing->take_solve_saved();
    const bool birthday_solve = saved && birthday && birthday->falls_on(today) && settings &&
                                settings->settings().birthday_solve_year != today.year &&
                                !timing->solves().empty();
    if (birthday_solve) {
        Settings record = settings->settings();
        record.birthday_solve_year = static_cast<std::int16_t>(today.year);
        if (auto written = settings->save_if_changed(record); !written)
            notice = "Settings could not be saved: " + written.error().format();
        greeting = birthday_greeting(birthday->age_on(today), format_millis(timing->solves().back().time_ms),
                                     birthday->signature);
        ctx.rebuild = true;
        timing->take_new_best_saved();
    } else if (!timing->take_new_best_saved() && !std::exchange(confetti_pending, false)) {
        return;
    }
    Confetti* confetti = app_confetti(ctx.ui, this->confetti);
    if (!confetti) {
        confetti_pending = true;
        return;
    }
    confetti->start(ctx.ui.now());
    ctx.animate = true;
}

}  // namespace tarvolen
