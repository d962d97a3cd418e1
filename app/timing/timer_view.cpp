// The top of the Timer page: failure line, scramble card, note, clock and prompt.

#include <string>
#include <string_view>
#include <utility>

#include "app/kit/icons.hpp"
#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/fitted_line.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;
using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

// The move row of the scramble card, as the timer's state shows it.
class MoveRow {
  public:
    MoveRow(vorla::Ui& ui, WidgetId row) : ui_(ui), row_(row) {}

    void add(std::string_view text, Rgba color, std::uint16_t weight) {
        Style style;
        style.font_family = 1;
        style.font_size = 26;
        style.font_weight = weight;
        style.text_color = color;
        ui_.label(row_, text, style);
    }
    // Each move becomes a label of its own, in the order given, so the wrapping row can break
    // between moves.
    void add_moves(std::span<const Move> moves, Rgba color, std::uint16_t weight) {
        for (const Move& move : moves) add(move.format(), color, weight);
    }

  private:
    vorla::Ui& ui_;
    WidgetId row_;
};

// Without a smart timer the whole scramble shows in the plain text colour; once a smart timer is
// past Scrambling it is muted. Only in between does the guide decide what is shown.
void build_moves(const TimerPhase& phase, const Moves& scramble, const vorla::Palette& palette,
                 MoveRow& row) {
    const SmartTimer* smart = std::get_if<SmartTimer>(&phase);
    if (!smart) return row.add_moves(scramble, palette.text, 400);
    const auto* scrambling = std::get_if<SmartTimer::Scrambling>(&smart->phase());
    if (!scrambling) return row.add_moves(scramble, palette.text_muted, 400);
    const Guide& guide = scrambling->guide;
    // A count means the cube is still on the guide's path; without one, the pending moves take the
    // wrong turns back and follow "Undo:".
    if (const std::optional<std::size_t> done = guide.done_count()) {
        // The next turn shows what is left of it: U after the first quarter of a U2.
        const std::span<const Move> pending = guide.pending;
        // Done moves come from the path and the rest from pending, as the two differ inside a half
        // turn. With the path R U2 F, after R and a quarter of U2, one move is done and pending is
        // U F: R is muted, U accented and bold, F plain.
        row.add_moves(std::span<const Move>(guide.path).first(*done), palette.text_muted, 400);
        // At the end of the path pending is empty, and first(1) on an empty span is undefined
        // behaviour.
        if (!pending.empty()) {
            row.add_moves(pending.first(1), palette.accent, 700);
            row.add_moves(pending.subspan(1), palette.text, 400);
        }
        return;
    }
    row.add("Undo:", palette.warning, 400);
    row.add_moves(guide.pending, palette.warning, 700);
}

// The guide began on a cube that was not solved, so its path is not the scramble.
bool guided_from_unsolved(const TimerPhase& phase) {
    const SmartTimer* smart = std::get_if<SmartTimer>(&phase);
    if (!smart) return false;
    const auto* scrambling = std::get_if<SmartTimer::Scrambling>(&smart->phase());
    return scrambling && !scrambling->guide.path_is_scramble();
}

}  // namespace

std::optional<std::string> TimingPage::unsaved_notice() const {
    const auto& why = store_.read_only();
    if (!why) return std::nullopt;
    std::string text = "Solves cannot be saved: " + *why;
    // Reached only when the store is read-only; the second reason, if there is one, follows after
    // a semicolon.
    if (const auto& unshown = store_.unshown()) text += "; " + *unshown;
    return text;
}

std::string_view TimingPage::prompt() const {
    if (std::holds_alternative<WaitingForCube>(phase_)) return "Waiting for the cube to report its state.";
    if (const SmartTimer* timer = std::get_if<SmartTimer>(&phase_)) {
        const SmartTimer::Phase& state = timer->phase();
        if (std::holds_alternative<SmartTimer::Scrambling>(state)) return "Turn the cube to the scramble.";
        if (std::holds_alternative<SmartTimer::Inspecting>(state))
            return timer->inspection() ? "Scrambled: inspect, the first turn starts the timer."
                                       : "Scrambled: the first turn starts the timer.";
        if (std::holds_alternative<SmartTimer::Solving>(state)) return "Solving. Esc cancels.";
        return "";
    }
    // The other two alternatives have returned above, so std::get finds the KeyTimer.
    switch (std::get<KeyTimer>(phase_).state()) {
        case KeyTimer::State::Idle:
            return session_inspection()
                       ? "Press Space to start inspection, then hold Space and release to start."
                       : "Hold Space until the time turns green, release to start.";
        case KeyTimer::State::Armed:
        case KeyTimer::State::Inspecting: return "Inspecting: hold Space and release to start. Esc cancels.";
        case KeyTimer::State::Holding: return "Release when green.";
        case KeyTimer::State::Running: return "Any key stops.";
        case KeyTimer::State::Stopped: return "";
    }
    // Reached only by a state without a case. The switch has no default, so a compiler can warn
    // when a new state is left out.
    return "";
}

// The failure line and the note are built only when needed, which shifts the places of the card,
// clock and prompt under the parent; each of the five gets its own key.
WidgetId TimingPage::timer_view(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const vorla::Palette& palette = ui.theme().palette;
    if (status_) {
        ui.key("failure");
        ui.label(parent, *status_, text_look(palette.danger, vorla::no_text_role, 400));
    }

    Style card_look = card_style(ui);
    vorla::even_gap(card_look, 16);
    card_look.layout.flex_direction = StyleLayout::Direction::row;
    card_look.layout.align_items = StyleLayout::Align::center;
    ui.key("scramble");
    const WidgetId card = ui.panel(parent, card_look);

    Style row_look = centred_row(12);
    row_look.layout.justify_content = StyleLayout::Align::center;
    row_look.layout.flex_grow = 1;
    // A flex item does not shrink below its content by default. A minimum width of zero lets a
    // long scramble wrap inside the row instead of pushing the button out of the card.
    row_look.layout.min_size.width = StyleLength::px(0);
    row_look.layout.flex_wrap = StyleLayout::Wrap::wrap;
    MoveRow row(ui, ui.panel(card, row_look));
    build_moves(phase_, scramble_, palette, row);

    const WidgetId button = icon_button(ui, card, shuffle_icon(), "New scramble", 20);
    bind_message(bindings, button,
                 AppBinding::message(app_message::Timing{timing_action::NextScramble{}}));

    // In this case the card shows the guide's path, so the note has to spell out the scramble
    // itself.
    if (guided_from_unsolved(phase_)) {
        ui.key("note");
        ui.label(parent,
                 "The cube was not solved: these moves lead to the scramble " + format_moves(scramble_),
                 text_look(palette.text_muted, small_text, 400));
    }

    ClockText shown = clock_text(ui.now());
    Style clock_look;
    clock_look.font_family = 1;
    clock_look.font_size = 128;
    clock_look.font_weight = 700;
    clock_look.text_color = clock_color(palette, shown.kind);
    ui.key("clock");
    // The id is remembered because update_clock changes this label's text and colour between
    // builds; each build replaces it.
    clock_ = ui.label(parent, shown.text, clock_look);
    vorla::fit_text_to_line(ui, *clock_);

    ui.key("prompt");
    return ui.label(parent, prompt(), text_look(palette.text_muted, small_text, 400));
}

}  // namespace tarvolen
