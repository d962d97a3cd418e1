// The recognition quiz: the asked case's picture with its running clock, and every case of
// the set as a tile that answers with its name.

#include <string>

#include "app/main/app_bindings.hpp"
#include "app/main/view_kit.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

constexpr std::uint8_t title_text = static_cast<std::uint8_t>(vorla::TextRole::title);

Style flex(StyleLayout::Direction direction, float gap) {
    Style style;
    style.layout.flex_direction = direction;
    style.layout.gap = {StyleLength::px(gap), StyleLength::px(gap)};
    return style;
}

Style tile_look(const vorla::Theme& theme) {
    Style tile = flex(StyleLayout::Direction::column, 4);
    tile.layout.min_size.width = StyleLength::px(52);
    tile.layout.padding = {StyleLength::px(12), StyleLength::px(12), StyleLength::px(8),
                           StyleLength::px(8)};
    tile.layout.align_items = StyleLayout::Align::center;
    tile.background = theme.palette.surface_alt;
    tile.corner_radii = vorla::CornerRadii{theme.metrics.radius_medium, theme.metrics.radius_medium,
                                           theme.metrics.radius_medium, theme.metrics.radius_medium};
    tile.clickable = true;
    return tile;
}

}  // namespace

WidgetId TrainerPage::recognition_view(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    next_question(ui.now());
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const std::string set_name(case_kind_label(set));
    const bool oll = set == CaseKind::Oll;

    Style card_look = card_style(ui);
    card_look.layout.gap = {StyleLength::px(16), StyleLength::px(16)};
    card_look.layout.flex_grow = 1;
    card_look.layout.min_size = {StyleLength::px(0), StyleLength::px(0)};
    ui.key("quiz");
    const WidgetId card = ui.panel(parent, card_look);

    if (error) {
        Style look = text_look(palette.danger, vorla::no_text_role, 400);
        look.layout.flex_wrap = StyleLayout::Wrap::wrap;
        ui.key("error");
        ui.label(card, *error, look);
    }
    if (!question)
        return ui.label(card, "No " + set_name + " cases chosen.",
                        text_look(palette.text_muted, vorla::no_text_role, 400));

    Style question_look = flex(StyleLayout::Direction::row, 28);
    question_look.layout.align_items = StyleLayout::Align::center;
    ui.key("question");
    const WidgetId asked = ui.panel(card, question_look);
    case_picture(ui, asked, question->picture, cross_face, oll, 40);
    Style side_look = flex(StyleLayout::Direction::column, 8);
    side_look.layout.min_size.width = StyleLength::px(0);
    const WidgetId side = ui.panel(asked, side_look);
    ui.label(side, "Which " + set_name + " case is this?", text_look(std::nullopt, title_text, 700));
    const TrainerClock shown = clock_text(ui.now(), ui);
    Style clock_look = text_look(shown.color, vorla::no_text_role, 700);
    clock_look.font_family = 1;
    clock_look.font_size = 56;
    clock = ui.label(side, shown.text, clock_look);
    ui.label(side, "Click its name below. Esc shows another without counting.",
             text_look(palette.text_muted, small_text, 400));

    Style list_look = flex(StyleLayout::Direction::column, 12);
    list_look.layout.flex_grow = 1;
    list_look.layout.min_size.height = StyleLength::px(0);
    list_look.layout.padding.right = StyleLength::px(12);
    list_look.clip = true;
    list_look.scroll_y = true;
    ui.key("answers");
    const WidgetId list = ui.panel(card, list_look);

    const Style tile = tile_look(theme);
    Style tiles_look = flex(StyleLayout::Direction::row, 8);
    tiles_look.layout.flex_wrap = StyleLayout::Wrap::wrap;
    const Style name_look = text_look(std::nullopt, vorla::no_text_role, 700);
    WidgetId last = list;
    for (const CaseGroup& group : case_groups(set)) {
        bold_label(ui, list, group.name);
        const WidgetId tiles = ui.panel(list, tiles_look);
        for (const Case& c : group.cases) {
            const std::string name = c.name();
            ui.key(name);
            const WidgetId button = ui.panel(tiles, tile);
            if (oll)
                if (const std::optional<CaseDiagram> picture = c.diagram())
                    case_picture(ui, button, *picture, cross_face, true, 9);
            last = ui.label(button, name, name_look);
            bind_message(bindings, button,
                         AppBinding::message(app_message::Trainer{trainer_action::Answer{c}}));
        }
    }
    return last;
}

}  // namespace tarvolen
