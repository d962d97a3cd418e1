// The input hook: the keys no widget owns, after input dispatch: the birthday greeting's,
// the keyboard timer's, the trainer's and the replay's, and the keyboard cube, which turns
// the virtual cube from typed face letters as a smart cube would turn. Timers and turns take
// the instant the keys happened, never the time the hook runs, which trails them by a frame.

#include <optional>
#include <string_view>

#include "analysis/drill_setup.hpp"
#include "app/main/app_state.hpp"
#include "app/main/link_events.hpp"
#include "cube-core/orientation.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using vorla::NamedKey;
using KeyEvent = vorla::InputEvent::Key;

const KeyEvent* key_of(const vorla::InputEvent& event) { return std::get_if<KeyEvent>(&event.payload); }

bool is_named(const KeyEvent& key, NamedKey code) {
    return key.key.tag() == vorla::Key::Tag::named && key.key.code() == code;
}

// Enter or Escape closes the greeting; every other key is swallowed with it.
bool greeting_takes(AppState& state, HookContext& ctx, std::span<const vorla::InputEvent> events) {
    if (!state.greeting) return false;
    bool pressed = false;
    for (const vorla::InputEvent& event : events) {
        const KeyEvent* key = key_of(event);
        if (!key || !key->pressed) continue;
        pressed = true;
        if (is_named(*key, NamedKey::enter) || is_named(*key, NamedKey::escape)) state.greeting.reset();
    }
    if (!pressed) return false;
    ctx.rebuild = true;
    return true;
}

void timer_keys(AppState& state, HookContext& ctx, std::span<const vorla::InputEvent> events,
                vorla::Instant now) {
    if (!state.timing) return;
    TimingPage& timing = *state.timing;
    const std::optional<CubieCube> known =
        cube_linked(state) && state.cube_known ? std::optional(state.cube_state) : std::nullopt;
    bool handled = false;
    for (const vorla::InputEvent& event : events) {
        const KeyEvent* key = key_of(event);
        if (!key || key->repeat) continue;
        const bool named = key->key.tag() == vorla::Key::Tag::named;
        if (key->pressed) {
            handled = true;
            if (is_named(*key, NamedKey::escape))
                timing.start_over(known);
            else if (is_named(*key, NamedKey::space))
                timing.on_space_down(now);
            else
                timing.on_key_down(now);
        } else if (named && key->key.code() == NamedKey::space) {
            handled = true;
            timing.on_space_up(now);
        }
    }
    if (!handled) return;
    state.celebrate(ctx);  // a solve may have been saved
    ctx.rebuild = ctx.animate = true;
}

void trainer_keys(AppState& state, HookContext& ctx, std::span<const vorla::InputEvent> events,
                  vorla::Instant now) {
    for (const vorla::InputEvent& event : events) {
        const KeyEvent* key = key_of(event);
        // A held Escape repeats: only its first press skips a case.
        if (!key || !key->pressed || key->repeat || !is_named(*key, NamedKey::escape)) continue;
        if (state.trainer && state.trainer->panel() != TrainerPanel::Run) {
            state.handle_message(ctx.ui, app_message::Trainer{trainer_action::ShowPanel{TrainerPanel::Run}});
        } else {
            if (state.trainer) {
                const std::optional<CubieCube> known =
                    state.cube_known ? std::optional(state.cube_state) : std::nullopt;
                const std::optional<std::string_view> device =
                    cube_linked(state) ? std::optional<std::string_view>(state.link_status.text) : std::nullopt;
                state.trainer->on_escape(known, device);
            }
        }
        ctx.rebuild = true;
        break;
    }

    if (!state.trainer || state.trainer->linked() || state.trainer->keyboard_cube()) {
        state.feed_keyboard_cube(ctx, events, now);
        return;
    }
    TrainerPage& trainer = *state.trainer;
    bool handled = false;
    for (const vorla::InputEvent& event : events) {
        const KeyEvent* key = key_of(event);
        if (!key || key->repeat) continue;
        if (key->pressed) {
            if (is_named(*key, NamedKey::escape)) continue;
            handled = true;
            if (is_named(*key, NamedKey::space))
                trainer.on_space_down(now);
            else
                trainer.on_key_down(now);
        } else if (is_named(*key, NamedKey::space)) {
            handled = true;
            trainer.on_space_up(now);
        }
    }
    if (!handled) return;
    ctx.rebuild = ctx.animate = true;
}

void replay_keys(AppState& state, HookContext& ctx, std::span<const vorla::InputEvent> events) {
    for (const vorla::InputEvent& event : events) {
        const KeyEvent* key = key_of(event);
        if (!key || !key->pressed) continue;
        const std::optional<ReplayControl> control = replay_control_for_key(key->key);
        if (!control) continue;
        state.handle_message(ctx.ui, app_message::Replay{*control, 0.0f});
        ctx.rebuild = ctx.animate = true;
    }
}

}  // namespace

void AppState::on_input(HookContext& ctx, std::span<const vorla::InputEvent> events, vorla::Instant at) {
    if (!greeting_takes(*this, ctx, events)) {
        switch (page) {
            case Page::Play: feed_keyboard_cube(ctx, events, at); break;
            case Page::Timer: timer_keys(*this, ctx, events, at); break;
            case Page::Trainer: trainer_keys(*this, ctx, events, at); break;
            case Page::Analysis: replay_keys(*this, ctx, events); break;
            case Page::Statistics:
            case Page::Settings: break;
        }
    }
    derive_shown(ctx);
}

void AppState::feed_keyboard_cube(HookContext& ctx, std::span<const vorla::InputEvent> events,
                                  vorla::Instant at) {
    // The keyboard cube stands in for a missing smart cube only.
    if (cube_linked(*this)) return;
    // The trainer shows the cube held with its cross face down and names the faces so: a
    // letter turns the face at that place.
    const Orientation hold = page == Page::Trainer && trainer ? orientation_with_face_down(trainer->cross_face())
                                                              : Orientation::identity();
    bool turned = false;
    for (const vorla::InputEvent& event : events) {
        const auto* text = std::get_if<vorla::InputEvent::Text>(&event.payload);
        if (!text) continue;
        for (const char c : text->text) {
            const bool upper = c >= 'A' && c <= 'Z';
            const char letter = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            const std::optional<Face> face = Face::from_letter(static_cast<char32_t>(letter));
            if (!face) continue;
            const TurnAmount amount = upper ? TurnAmount::CounterClockwise : TurnAmount::Clockwise;
            for (const CubeEvent& turn : virtual_cube.turn(amount, hold.rotate_face(*face), at))
                on_cube_event(ctx.ui, turn);
            turned = true;
        }
    }
    if (turned) ctx.rebuild = true;
}

}  // namespace tarvolen
