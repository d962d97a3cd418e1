// The recognition quiz: the asked case's picture with its running clock, and every case of
// the set as a tile that answers with its name.

#include <string>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/trainer_looks.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/fitted_line.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using namespace trainer_look;
using vorla::Style;
using vorla::StyleLength;
using vorla::WidgetId;

// The look of one answer tile: a column, so that a picture can stand above the name, with a
// minimum width that keeps tiles with very short names easy to hit.
Style tile_look(const vorla::Theme& theme) {
    Style tile = vorla::gapped(vorla::StyleLayout::Direction::column, 4);
    tile.layout.min_size.width = StyleLength::px(52);
    tile.layout.padding = {StyleLength::px(12), StyleLength::px(12), StyleLength::px(8),
                           StyleLength::px(8)};
    tile.layout.align_items = vorla::StyleLayout::Align::center;
    tile.background = theme.palette.surface_alt;
    vorla::rounded(tile, theme.metrics.radius_medium);
    tile.clickable = true;
    tile.focusable = true;  // the quiz is answered from the keyboard too
    return tile;
}

}  // namespace

// Builds the quiz card and returns the id of the last answer's label, or of the notice when there
// is no question. Besides building, it changes page state: it may ask a new question, and it
// leaves the clock label's id in clock_ for update_clock.
WidgetId TrainerPage::recognition_view(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    // Has to come before anything reads question_. It does nothing while a question stands, so
    // rebuilding the view keeps the same picture and start time. After on_escape has cleared the
    // question, this call is what asks the next one.
    next_question(ui.now());
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const std::string set_name(case_kind_label(set_));
    const bool oll = set_ == CaseKind::Oll;

    Style card_look = card_style(ui);
    vorla::even_gap(card_look, 16);
    vorla::grows(card_look);
    ui.key("quiz");
    const WidgetId card = ui.panel(parent, card_look);

    // Shown ahead of the check for a question, so a failed save is still reported when no further
    // case can be asked.
    if (error_) {
        Style look = text_look(palette.danger, vorla::no_text_role, 400);
        look.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
        ui.key("error");
        ui.label(card, *error_, look);
    }
    // next_question leaves question_ empty when no case can be picked or the picked case yields no
    // picture. Returning here keeps the code below free to dereference question_.
    if (!question_)
        return ui.label(card, "No " + set_name + " cases chosen.",
                        text_look(palette.text_muted, vorla::no_text_role, 400));

    // In a narrow card the question and the clock go below the picture.
    Style question_look = centred_row(28);
    question_look.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
    ui.key("question");
    const WidgetId asked = ui.panel(card, question_look);
    case_picture(ui, asked, question_->picture, cross_face_, oll, 40);
    Style side_look = vorla::gapped(vorla::StyleLayout::Direction::column, 8);
    // The basis and the minimum are both 160 px: once the picture, the 28 px gap and 160 px no
    // longer fit on one line, this column wraps below the picture. On either line it grows into
    // the space left over.
    side_look.layout.flex_basis = StyleLength::px(160);
    side_look.layout.flex_grow = 1;
    side_look.layout.min_size.width = StyleLength::px(160);
    const WidgetId side = ui.panel(asked, side_look);
    ui.label(side, "Which " + set_name + " case is this?",
             text_look(std::nullopt, title_text, 700));
    // The label starts with the text and colour that update_clock would give it at this moment.
    // After that the clock moves by edits to this label through clock_, without another call to
    // this method.
    const TrainerClock shown = clock_text(ui.now(), ui);
    Style clock_look = text_look(shown.color, vorla::no_text_role, 700);
    clock_look.font_family = 1;
    clock_look.font_size = 56;
    clock_ = ui.label(side, shown.text, clock_look);
    vorla::fit_text_to_line(ui, clock_);
    ui.label(side, "Click its name below. Esc shows another without counting.",
             text_look(palette.text_muted, small_text, 400));

    ui.key("answers");
    const WidgetId list = ui.panel(card, scrolled_list(12));

    const Style tile = tile_look(theme);
    Style tiles_look = wrapping_row(8);
    const Style name_look = text_look(std::nullopt, vorla::no_text_role, 700);
    // Starts as the list itself, so that the returned id is valid even if the set has no cases.
    WidgetId last = list;
    // The tiles come from the whole set and not from selection_, so the choice of tiles doesn't
    // give away which cases are being asked. answer() accepts the same range: any case of the
    // question's kind.
    for (const CaseGroup& group : case_groups(set_)) {
        bold_label(ui, list, group.name);
        const WidgetId tiles = ui.panel(list, tiles_look);
        for (const Case& c : group.cases) {
            const std::string name = c.name();
            ui.key(name);
            const WidgetId button = ui.panel(tiles, tile);
            // Only OLL tiles carry a drawing, and only where the case has a diagram. The name is
            // added regardless, so no tile is left blank.
            if (oll)
                if (const std::optional<CaseDiagram> picture = c.diagram())
                    case_picture(ui, button, *picture, cross_face_, true, 9);
            last = ui.label(button, name, name_look);
            // The message carries the case itself, so an answer doesn't depend on the tile's
            // position or on its label's text.
            bind_message(bindings, button,
                         AppBinding::message(app_message::Trainer{trainer_action::Answer{c}}));
        }
    }
    return last;
}

}  // namespace tarvolen
