// The Trainer page's side column: the options, how many cases are chosen with the ways into
// the case selection and the case view, and below them the summary of the quiz
// (quiz_summary.cpp) or of the drills (drill_summary.cpp). Built anew on every rebuild from
// the page; the summaries' recent rows are keyed by their database ids, so a new record
// pushes them down without remaking them.

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/trainer/side_column_looks.hpp"
#include "app/trainer/trainer_looks.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using side_column::growing;
using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

constexpr std::string_view statistics_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
    R"(fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M3 3v16a2 2 0 0 0 2 2h16"/><path d="M18 17V9"/><path d="M13 17V5"/>)"
    R"(<path d="M8 17v-3"/></svg>)";

const vorla::IconSource& statistics_icon() {
    static const vorla::IconSource icon = vorla::IconSource::builtin(statistics_svg);
    return icon;
}

AppBinding show(TrainerPanel panel) {
    return AppBinding::message(app_message::Trainer{trainer_action::ShowPanel{panel}});
}

std::string set_noun(CaseKind set) {
    return set == CaseKind::Cross ? "levels" : "cases";
}

}  // namespace

void TrainerPage::cases_panel(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const Style small_muted = text_look(palette.text_muted, small_text, 400);
    const bool quiz = recognition_mode();

    // Options. The mode and inspection controls come and go with the set, so each option is
    // keyed: its widgets, and a focused segment among them, outlast a change of the set.
    if (set_ != CaseKind::Cross) {
        ui.key("mode");
        mode_control_.built = mode_control_.control.build(ui, parent);
    }
    bold_label(ui, parent, "Cases");
    ui.key("set");
    set_control_.built = set_control_.control.build(ui, parent);
    ui.key("cross colour");
    const WidgetId colour_row = ui.panel(parent, centred_row(10));
    ui.label(colour_row, "Cross on", growing(Style{}));
    cross_color_select_.show(ui, colour_row);
    if (set_ == CaseKind::Cross) {
        ui.key("inspection");
        const WidgetId row = ui.panel(parent, centred_row(10));
        ui.label(row, "Inspection", growing(Style{}));
        inspection_control_.built = inspection_control_.control.build(ui, row);
    }
    ui.key("chosen");
    const WidgetId chosen_row = ui.panel(parent, centred_row(10));
    ui.label(chosen_row,
             fmt::format("{} of {} {} {} chosen", selection_.size(), all_cases(set_).size(),
                         case_kind_label(set_), set_noun(set_)),
             growing(small_muted));
    Style plain;
    plain.flat = true;
    const WidgetId choose = ui.add(chosen_row, vorla::ButtonContent{"Choose " + set_noun(set_)}, plain);
    bind_message(bindings, choose, show(TrainerPanel::Selection));

    ui.key("order");
    const WidgetId order_row = ui.panel(parent, centred_row(10));
    order_control_.built = order_control_.control.build(ui, order_row);
    ui.panel(order_row, growing(Style{}));
    Style icon_button;
    icon_button.layout.align_items = StyleLayout::Align::center;
    icon_button.layout.justify_content = StyleLayout::Align::center;
    icon_button.icon_only = true;
    icon_button.tooltip = "Case statistics";
    icon_button.hidden = quiz;
    const WidgetId statistics = ui.add(order_row, vorla::ButtonContent{""}, icon_button);
    Style icon;
    icon.layout.size = {StyleLength::px(18), StyleLength::px(18)};
    icon.layout.min_size = icon.layout.size;
    ui.icon(statistics, statistics_icon(), icon);
    name_icon_button(ui, statistics, "Case statistics");
    bind_message(bindings, statistics, show(TrainerPanel::CaseView));

    Style cube_row = centred_row(10);
    cube_row.hidden = linked_ || quiz;
    ui.key("cube");
    cube_control_.built = cube_control_.control.build(ui, ui.panel(parent, cube_row));

    if (quiz)
        quiz_summary(ui, parent);
    else
        drill_summary(ui, parent);
}

}  // namespace tarvolen
