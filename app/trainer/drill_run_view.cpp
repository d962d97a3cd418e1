// The Trainer page's drill run view: the error line, the card with the case's setup moves as
// the user holds the cube and the skip button, the big clock and one line of instructions.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/trainer/skip_icon.hpp"
#include "app/trainer/trainer_looks.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/fitted_line.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;
using vorla::Style;
using vorla::StyleLayout;
using vorla::WidgetId;

// The labels of the moves row, each move named as seen in the drill's hold.
class HeldMoves {
  public:
    // Works out the hold once for the whole row. The labels are appended to `row` in the order of
    // the calls, and the object keeps a reference to `ui`, so it must not outlive the build it is
    // used in.
    HeldMoves(vorla::Ui& ui, WidgetId row, Face cross_face)
        : ui_(ui), row_(row), hold_(orientation_with_face_down(cross_face)) {}

    void text(std::string_view text, Rgba color, std::uint16_t weight) {
        Style look = text_look(color, vorla::no_text_role, weight);
        look.font_size = 26;
        ui_.label(row_, text, look);
    }
    void moves(std::span<const Move> moves, Rgba color, std::uint16_t weight) {
        // The moves name the cube's own faces; unrotate_face turns such a face into the place
        // where the user sees it, the reverse of the rotate_face calls in hold_text. If the hold
        // brings face D to the top, a stored D2 is shown as U2. The amount of the turn stays the
        // same.
        for (const Move& move : moves)
            text(Move{move.amount, hold_.unrotate_face(move.face)}.format(), color, weight);
    }

  private:
    vorla::Ui& ui_;
    WidgetId row_;
    Orientation hold_;
};

// Chooses what the row shows, first match first: the setup of a key drill, a dash without a drill,
// the muted setup of a smart drill that is past guiding, and otherwise the progress of the guide.
// The setup therefore stays readable while the user inspects and solves.
void fill_moves(const std::optional<KeyDrill>& key_drill, const std::optional<Drill>& drill,
                const vorla::Palette& palette, HeldMoves& row) {
    if (key_drill) return row.moves(key_drill->setup.moves, palette.text, 400);
    if (!drill) return row.text("-", palette.text_muted, 400);
    const auto* guiding = std::get_if<Guiding>(&drill->phase);
    if (!guiding) return row.moves(drill->setup.moves, palette.text_muted, 400);
    const Guide& guide = guiding->guide;
    const std::optional<std::size_t> done = guide.done_count();
    if (!done) {
        // The pending turns begin with those that undo the wrong ones.
        row.text("Undo:", palette.warning, 400);
        return row.moves(guide.pending, palette.warning, 700);
    }
    // The next turn shows what is left of it: U after the first quarter of a U2.
    const std::span<const Move> pending = guide.pending;
    // What is done comes from the path and what is left from the pending turns, because the next
    // turn may be half made and then differs from its entry in the path. With the path R U2 F, one
    // turn done and U F pending, the row reads R muted, U accented and F plain.
    row.moves(std::span<const Move>(guide.path).first(*done), palette.text_muted, 400);
    // Needed before first(1) and subspan(1), which are undefined on an empty span.
    if (pending.empty()) return;
    row.moves(pending.first(1), palette.accent, 700);
    row.moves(pending.subspan(1), palette.text, 400);
}

std::string_view color_name(Face face) {
    return cross_color_names[cross_color_option(face)];
}

// How to hold the cube with the cross face down.
std::string hold_text(Face cross_face) {
    // rotate_face answers which of the cube's faces ends up at a place in the hold, so asking for
    // U and F gives the two colours that fix how the cube is held.
    const Orientation hold = orientation_with_face_down(cross_face);
    return "Hold " + std::string(color_name(hold.rotate_face(Face::U))) + " on top and " +
           std::string(color_name(hold.rotate_face(Face::F))) + " in front";
}

}  // namespace

// The checks run from the most pressing to the least: a cube that has not reported, then an empty
// selection, then the state of a key drill, then the phase of a smart drill. The first that
// applies supplies the text, so their order matters; without a drill of either kind the line is
// empty.
std::string TrainerPage::instruction(bool waiting) const {
    if (waiting) return "Waiting for the cube to report its state.";
    const bool cross = set_ == CaseKind::Cross;
    if (selection_.empty())
        return "No " + std::string(case_kind_label(set_)) + (cross ? " levels" : " cases") +
               " chosen.";
    if (key_drill_) {
        switch (key_drill_->timer.state()) {
            // Armed shares the inspection text, so the line does not change between the two
            // states.
            case KeyTimer::State::Armed:
            case KeyTimer::State::Inspecting:
                return "Inspecting: hold Space and release to start. Esc cancels.";
            case KeyTimer::State::Holding:
                return "Release when green.";
            case KeyTimer::State::Running:
                return "Any key stops, Esc cancels.";
            case KeyTimer::State::Idle:
            case KeyTimer::State::Stopped:
                // Idle and Stopped leave the switch for the setup texts below; the other states
                // have returned by now. There is no default label, which lets a compiler warn when
                // a state is added without a text.
                break;
        }
        const std::string hold = hold_text(cross_face_);
        if (!cross)
            return hold +
                   ", set the case up, then hold Space until the time turns green and "
                   "release to start.";
        // Matters for a cross only, as the other sets have returned just above. With free
        // inspection the user goes straight to holding Space; otherwise a press of Space starts
        // the inspection first.
        if (free_inspection_)
            return hold +
                   ", turn these from a solved cross, then hold Space until the time "
                   "turns green and release to start.";
        return hold + ", turn these from a solved cross, then press Space to start inspecting.";
    }
    if (!drill_) return "";
    const DrillPhase& phase = drill_->phase;
    if (std::holds_alternative<Guiding>(phase))
        return hold_text(cross_face_) +
               (cross ? ", and set the cross up." : ", and set the case up.");
    if (std::holds_alternative<Inspecting>(phase))
        return cross ? "Plan the cross: the first turn starts the clock. Esc skips."
                     : "Solve the case: the first turn starts the clock. Esc skips.";
    if (std::holds_alternative<Solving>(phase)) return "Solving. Esc skips.";
    // A phase without a text of its own leaves the line empty.
    return "";
}

// Adds the view's parts in the order they appear: error, card, clock, instruction. It leaves the
// clock label's id in `clock_` and answers the id of the instruction label.
WidgetId TrainerPage::drill_view(vorla::Ui& ui, WidgetId parent, AppBindings& bindings,
                                 bool waiting) {
    const vorla::Palette& palette = ui.theme().palette;
    if (error_) {
        // The error line comes and goes, so it and the parts after it are keyed; the card and the
        // clock then keep their identity when it appears above them.
        ui.key("error");
        ui.label(parent, *error_, text_look(palette.danger, vorla::no_text_role, 400));
    }

    Style card_look = card_style(ui);
    card_look.layout.flex_direction = StyleLayout::Direction::row;
    card_look.layout.align_items = StyleLayout::Align::center;
    vorla::even_gap(card_look, 16);
    ui.key("setup");
    const WidgetId card = ui.panel(parent, card_look);

    Style row_look;
    vorla::even_gap(row_look, 12);
    row_look.layout.flex_grow = 1;
    // A width of zero lets the row shrink so that long setups wrap, and the minimum height keeps
    // room for a line.
    row_look.layout.min_size = {vorla::StyleLength::px(0), vorla::StyleLength::px(34)};
    row_look.layout.flex_wrap = StyleLayout::Wrap::wrap;
    row_look.layout.align_items = StyleLayout::Align::center;
    row_look.layout.justify_content = StyleLayout::Align::center;
    HeldMoves row(ui, ui.panel(card, row_look), cross_face_);
    fill_moves(key_drill_, drill_, palette, row);

    Style button_look;
    button_look.layout.align_items = StyleLayout::Align::center;
    button_look.layout.justify_content = StyleLayout::Align::center;
    button_look.icon_only = true;
    button_look.tooltip = "Skip this case (Esc)";
    // Disabled only when there is neither a smart drill nor a key drill to skip. The button stays
    // in the card, so the moves do not shift.
    button_look.disabled = !drill_ && !key_drill_;
    const WidgetId skip_button = ui.add(card, vorla::ButtonContent{""}, button_look);
    Style icon_look;
    icon_look.layout.size = {vorla::StyleLength::px(20), vorla::StyleLength::px(20)};
    icon_look.layout.min_size = icon_look.layout.size;
    ui.icon(skip_button, skip_icon(), icon_look);
    name_icon_button(ui, skip_button, "Skip this case (Esc)");
    bind_message(bindings, skip_button,
                 AppBinding::message(app_message::Trainer{trainer_action::Skip{}}));

    // The text and its colour come from a single reading of the time, so they belong to the same
    // moment.
    const TrainerClock shown = clock_text(ui.now(), ui);
    Style clock_look = text_look(shown.color, vorla::no_text_role, 700);
    clock_look.font_family = 1;
    clock_look.font_size = 128;
    ui.key("clock");
    clock_ = ui.label(parent, shown.text, clock_look);
    // Needs the label's id and so follows the label; the 128 px set above is the size before
    // fitting.
    vorla::fit_text_to_line(ui, clock_);

    ui.key("instruction");
    return ui.label(parent, instruction(waiting),
                    text_look(palette.text_muted, vorla::no_text_role, 400));
}

}  // namespace tarvolen
