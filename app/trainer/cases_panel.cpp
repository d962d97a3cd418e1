// The Trainer page's side column: the options, how many cases are chosen with the ways into
// the case selection and the case view, and a summary of the quiz or of the drills. Built
// anew on every rebuild from the page; the recent rows are keyed by their database ids, so
// a new record pushes them down without remaking them.

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/analysis_view/page_styles.hpp"
#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/drill_totals.hpp"
#include "app/trainer/trainer_page.hpp"
#include "cube-core/algorithm.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/gapped_style.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

constexpr std::size_t recent_rows = 30;
constexpr std::uint8_t mono_text = static_cast<std::uint8_t>(vorla::TextRole::mono);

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

// A row of options: gap 10, items centred.
Style option_row() {
    Style style = vorla::gapped(StyleLayout::Direction::row, 10);
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

Style growing(Style style) {
    style.layout.flex_grow = 1;
    return style;
}

Style sized(Style style, float size) {
    style.font_size = size;
    return style;
}

// A summary's card: raised, with the medium radius.
Style raised_card(const vorla::Theme& theme, StyleLayout::Direction direction, float gap) {
    Style style = vorla::gapped(direction, gap);
    page_style::padding(style, 12, 12);
    style.background = theme.palette.surface_alt;
    page_style::rounded(style, theme.metrics.radius_medium);
    return style;
}

std::string set_noun(CaseKind set) {
    return set == CaseKind::Cross ? "levels" : "cases";
}

// The scrolled column of the newest records, or `empty` without any. `row` fills one
// record's row.
template <class Record, class Fill>
void recent_list(vorla::Ui& ui, WidgetId parent, const std::vector<Record>& records,
                 std::string_view empty, Fill&& row) {
    const vorla::Theme& theme = ui.theme();
    Style list = vorla::gapped(StyleLayout::Direction::column, 0);
    list.layout.flex_grow = 1;
    list.layout.min_size.height = StyleLength::px(0);
    list.layout.padding.right = StyleLength::px(12);
    list.clip = true;
    list.scroll_y = true;
    const WidgetId column = ui.panel(parent, list);
    if (records.empty()) {
        ui.label(column, empty, text_look(theme.palette.text_muted, vorla::no_text_role, 400));
        return;
    }
    const std::size_t shown = std::min(records.size(), recent_rows);
    for (std::size_t i = 0; i < shown; ++i) {
        const Record& record = records[records.size() - 1 - i];
        Style look = vorla::gapped(StyleLayout::Direction::row, 10);
        page_style::rounded(page_style::padding(look, 8, 4), theme.metrics.radius_small);
        if (i % 2 == 1) look.background = theme.palette.surface_alt;
        ui.key(record.id);
        row(ui.panel(column, look), record);
    }
}

}  // namespace

void TrainerPage::cases_panel(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const Style muted = text_look(palette.text_muted, vorla::no_text_role, 400);
    const Style small_muted = text_look(palette.text_muted, small_text, 400);
    const bool quiz = recognition_mode();

    // Options.
    if (set != CaseKind::Cross) mode_control.built = mode_control.control.build(ui, parent);
    bold_label(ui, parent, "Cases");
    set_control.built = set_control.control.build(ui, parent);
    const WidgetId colour_row = ui.panel(parent, option_row());
    ui.label(colour_row, "Cross on", growing(Style{}));
    cross_color_select.show(ui, colour_row);
    if (set == CaseKind::Cross) {
        const WidgetId row = ui.panel(parent, option_row());
        ui.label(row, "Inspection", growing(Style{}));
        inspection_control.built = inspection_control.control.build(ui, row);
    }
    const WidgetId chosen_row = ui.panel(parent, option_row());
    ui.label(chosen_row,
             fmt::format("{} of {} {} {} chosen", selection.size(), all_cases(set).size(),
                         case_kind_label(set), set_noun(set)),
             growing(small_muted));
    Style plain;
    plain.flat = true;
    const WidgetId choose = ui.add(chosen_row, vorla::ButtonContent{"Choose " + set_noun(set)}, plain);
    bind_message(bindings, choose, show(TrainerPanel::Selection));

    const WidgetId order_row = ui.panel(parent, option_row());
    order_control.built = order_control.control.build(ui, order_row);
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

    Style cube_row = option_row();
    cube_row.hidden = linked || quiz;
    cube_control.built = cube_control.control.build(ui, ui.panel(parent, cube_row));

    if (quiz) {
        // Recognition summary.
        bold_label(ui, parent, "Last answer");
        if (!last_answer) {
            ui.label(parent, "Name a case to see it here.", muted);
        } else {
            const QuizAnswer& answer = *last_answer;
            const bool right = answer.answer.equals(answer.shown);
            const WidgetId card = ui.panel(parent, raised_card(theme, StyleLayout::Direction::row, 14));
            case_picture(ui, card, answer.shown, cross_face, set == CaseKind::Oll, 18);
            Style lines = vorla::gapped(StyleLayout::Direction::column, 3);
            lines.layout.min_size.width = StyleLength::px(0);
            const WidgetId column = ui.panel(card, lines);
            ui.label(column, std::string(right ? "Right: " : "Wrong: ") + answer.shown.format(),
                     sized(text_look(right ? palette.success : palette.danger, vorla::no_text_role, 700), 18));
            if (!right) ui.label(column, "You said " + answer.answer.format(), small_muted);
            ui.label(column, format_millis(answer.time_ms),
                     sized(text_look(std::nullopt, vorla::no_text_role, 700), 22));
        }
        CaseTally tally;
        for (const StoredRecognition& r : recognitions) tally.add(QuizAnswer{r.shown, r.answer, r.time_ms});
        const WidgetId tiles = gap_row(ui, parent);
        stat_tile(ui, tiles, "named", std::to_string(tally.answers), fmt::format("{} right", tally.right));
        // Rounded half away from zero: 1 of 8 reads 13%.
        stat_tile(ui, tiles, "right",
                  tally.answers == 0
                      ? std::string("-")
                      : fmt::format("{}%", (tally.right * 200 + tally.answers) / (2 * tally.answers)));
        stat_tile(ui, tiles, "mean",
                  tally.right == 0
                      ? std::string("-")
                      : format_millis(static_cast<std::uint32_t>(
                            std::min<std::uint64_t>(tally.right_ms / tally.right, UINT32_MAX))));
        bold_label(ui, parent, "Recent");
        recent_list(ui, parent, recognitions, "No answers yet", [&](WidgetId row, const StoredRecognition& r) {
            ui.label(row, r.shown.format(), growing(Style{}));
            if (r.answer.equals(r.shown))
                ui.label(row, format_millis(r.time_ms), text_look(palette.text, vorla::no_text_role, 400));
            else
                ui.label(row, "said " + r.answer.name(), text_look(palette.danger, vorla::no_text_role, 400));
        });
        return;
    }

    // Drill summary.
    bold_label(ui, parent, "Last case");
    if (!last_drill) {
        ui.label(parent,
                 fmt::format("Solve {} to see it here.", set == CaseKind::Cross ? "a cross" : "a case"),
                 muted);
    } else {
        const DrillResult& last = *last_drill;
        const Case& c = last.drill_case;
        const std::optional<Algorithm> book = c.book_algorithm();
        const WidgetId card = ui.panel(parent, raised_card(theme, StyleLayout::Direction::column, 6));
        const WidgetId top = ui.panel(card, vorla::gapped(StyleLayout::Direction::row, 14));
        case_picture(ui, top, c, cross_face, c.kind == CaseKind::Oll, 20);
        Style lines = growing(vorla::gapped(StyleLayout::Direction::column, 2));
        lines.layout.min_size.width = StyleLength::px(0);
        const WidgetId column = ui.panel(top, lines);
        ui.label(column, c.format(), sized(text_look(case_kind_color(c.kind), vorla::no_text_role, 700), 20));
        const std::optional<std::uint32_t> total = last.total_ms();
        ui.label(column, total ? format_millis(*total) : std::string("skipped"),
                 sized(text_look(std::nullopt, vorla::no_text_role, 700), 26));
        if (book) ui.label(column, c.group_name(), small_muted);

        if (last.recognition_ms && last.execution_ms) {
            Style parts_look = vorla::gapped(StyleLayout::Direction::row, 18);
            parts_look.layout.padding.top = StyleLength::px(4);
            parts_look.layout.padding.bottom = StyleLength::px(4);
            const WidgetId parts = ui.panel(card, parts_look);
            const auto part = [&](std::string_view caption, std::string value, std::optional<vorla::Rgba> color) {
                const WidgetId at = ui.panel(parts, vorla::gapped(StyleLayout::Direction::column, 1));
                ui.label(at, caption, small_muted);
                ui.label(at, value, text_look(color, vorla::no_text_role, 400));
            };
            part(c.kind == CaseKind::Cross ? "inspection" : "look", format_millis(*last.recognition_ms),
                 std::nullopt);
            part("turn", format_millis(*last.execution_ms), std::nullopt);
            if (!last.moves.empty()) {
                const std::size_t used = last.move_count();
                const std::size_t reference = c.book_move_count();
                const bool optimal = c.kind == CaseKind::Cross && used <= reference;
                part("turns", fmt::format("{} / {}", used, reference),
                     optimal ? std::optional<vorla::Rgba>(palette.success) : std::nullopt);
            }
        }
        std::optional<std::string> notation;
        if (book)
            notation = book->format();
        else if (solution && !solution->empty())
            notation = "Optimal: " + format_moves(*solution);
        if (notation) {
            Style mono = text_look(std::nullopt, mono_text, 400);
            mono.layout.flex_wrap = StyleLayout::Wrap::wrap;
            mono.layout.min_size.width = StyleLength::px(0);
            ui.label(card, *notation, mono);
        }
    }
    // The figures over the set's stats, which hold every drill once.
    std::uint64_t skipped = 0;
    std::uint64_t timed = 0;
    std::uint64_t timed_sum = 0;
    for (const auto& [c, stats] : case_stats) {
        skipped += stats.skipped;
        timed += stats.timed_count;
        timed_sum += stats.timed_sum;
    }
    const WidgetId tiles = gap_row(ui, parent);
    stat_tile(ui, tiles, "attempts", std::to_string(drills.size()), fmt::format("{} skipped", skipped));
    stat_tile(ui, tiles, "mean",
              timed == 0 ? std::string("-")
                         : format_millis(static_cast<std::uint32_t>(
                               std::min<std::uint64_t>(timed_sum / timed, UINT32_MAX))));
    bold_label(ui, parent, "Recent");
    recent_list(ui, parent, drills, "No attempts yet", [&](WidgetId row, const StoredDrill& d) {
        ui.label(row, d.drill_case.format(), growing(Style{}));
        const std::optional<std::uint32_t> total = stored_total_ms(d);
        if (total)
            ui.label(row, format_millis(*total), text_look(palette.text, vorla::no_text_role, 400));
        else
            ui.label(row, "skipped", muted);
    });
}

}  // namespace tarvolen
