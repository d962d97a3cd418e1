// The steps card: a table of the solve's CFOP steps and their turns.

#include "app/analysis_view/steps_table.hpp"

#include <fmt/format.h>

#include "app/analysis_view/analysis_view.hpp"
#include "app/analysis_view/page_styles.hpp"
#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

namespace ps = page_style;
using vorla::Rgba;
using vorla::Style;
using vorla::StyleLength;
using vorla::WidgetId;

Style plain(std::optional<Rgba> color) {
    return text_look(color, vorla::no_text_role, 400);
}

// The coloured dot and the step's name, in the first column's width.
void step_cell(vorla::Ui& ui, WidgetId row, const StepsRow& step, std::optional<Rgba> color) {
    // The page style helpers change the style they are given, hence the named local. The shared
    // fixed width makes each step's moves start at the same place in the turn list.
    Style look = centred_row(8);
    const WidgetId cell = ui.panel(row, ps::fixed_width(look, steps_columns[0].width));
    tinted_box(ui, cell, step_color(step.kind));
    ui.label(cell, step.label, plain(color));
}

// Gives a built widget a restyled copy of its given style.
template <class Change>
void restyle(vorla::Ui& ui, WidgetId id, Change&& change) {
    // Starting from the style the widget was built with keeps every field that the change does not
    // touch, since set_style takes a whole style.
    Style style = ui.node(id).build.given_style;
    change(style);
    ui.set_style(id, std::move(style));
}

// Answers the last widget it built.
WidgetId table(vorla::Ui& ui, WidgetId card, const StepsTable& content) {
    const vorla::Palette& palette = ui.theme().palette;
    bold_label(ui, card, "Steps");
    build_steps_grid(ui, card, steps_grid(content), content);
    if (content.f2l) {
        Style note = plain(palette.text_muted);
        ui.label(card, *content.f2l, ps::padding(note, 8, 0));
    }
    if (content.unfinished)
        ui.label(card, "The solve did not reach the solved state.", plain(palette.warning));
    Style gap;
    ui.panel(card, ps::fixed_height(gap, 8));
    // Starting with the heading means there is a real widget to answer even if each step below is
    // skipped.
    WidgetId last = bold_label(ui, card, "Turns");
    for (const StepsRow& step : content.rows) {
        // A step without moves gets no line here, though it keeps its row in the grid above.
        if (step.notation.empty()) continue;
        Style row_look = centred_row(8);
        const WidgetId row = ui.panel(card, ps::padding(row_look, 8, 0));
        step_cell(ui, row, step, palette.text_muted);
        Style moves = plain(std::nullopt);
        moves.layout.flex_grow = 1;
        // Lets a long move list shrink to the space left beside the step cell instead of pushing
        // the row wider.
        moves.layout.min_size.width = StyleLength::px(0);
        last = ui.label(row, step.notation, moves);
    }
    return last;
}

}  // namespace

// The key is the step's index in content.rows, and build_steps_grid uses it as that index again,
// so the numbering must not change on one side alone. The six texts must follow the order of
// steps_columns.
std::vector<vorla::ModelRow> steps_model_rows(const StepsTable& content) {
    std::vector<vorla::ModelRow> rows;
    rows.reserve(content.rows.size());
    for (std::size_t i = 0; i < content.rows.size(); ++i) {
        const StepsRow& step = content.rows[i];
        rows.push_back(vorla::ModelRow{
            i, {step.label, step.time, step.look, step.turn, step.moves, step.tps.value_or("")}});
    }
    return rows;
}

vorla::Table steps_grid(const StepsTable& content) {
    std::vector<vorla::Column> columns;
    // The gap is added to the column itself: the 86 px step cell makes a 92 px column, a 62 px
    // cell one of 68 px.
    for (const StepsColumn& column : steps_columns)
        columns.push_back({std::string(column.header), column.width + steps_cell_gap});
    vorla::Table grid(std::move(columns), steps_row_height);
    // Its own height, all rows shown: the card grows with the table rather than scrolling it.
    grid.style = Style{};
    grid.style.layout.flex_shrink = 0;
    grid.set_rows(steps_model_rows(content));
    // steps_table_of marks at most one row. If several were marked the last would win; with none
    // marked, no row is selected.
    std::optional<std::uint64_t> current;
    for (std::size_t i = 0; i < content.rows.size(); ++i)
        if (content.rows[i].current) current = i;
    grid.select_row(current);
    return grid;
}

// Lets the table build itself first and then edits the styles of the widgets it made. This relies
// on the tree that build leaves behind: the label is the first child of a header cell, and the
// name cell is the first child of a row.
vorla::TableWidgets build_steps_grid(vorla::Ui& ui, WidgetId parent, const vorla::Table& grid,
                                     const StepsTable& content) {
    const vorla::Palette& palette = ui.theme().palette;
    vorla::TableWidgets built = grid.build(ui, parent);
    // Plain headers over their values: the steps stay in solve order and keep their widths,
    // so the headers neither sort nor resize.
    for (const WidgetId cell : built.header_cells) {
        restyle(ui, cell, [](Style& look) {
            look.layout.padding.left = StyleLength::px(0);
            look.layout.padding.right = StyleLength::px(0);
        });
        restyle(ui, ui.children(cell).at(0), [&](Style& label) {
            label.text_color = palette.text_muted;
            label.font_weight = 400;
        });
    }
    for (const WidgetId handle : built.handles) {
        restyle(ui, handle, [](Style& look) {
            look.cursor = 254;
            look.clickable = false;
        });
    }
    // Only shown, never worked: a focused body would claim Home and End from the replay.
    restyle(ui, built.body.viewport, [](Style& look) {
        look.focusable = false;
        look.clickable = false;
        look.reported_keys.clear();
    });
    constexpr float dot = 10;
    constexpr float dot_gap = 8;
    constexpr float row_start = 8;  // the table's row padding
    for (std::size_t i = 0; i < built.body.rows.size(); ++i) {
        // row_ids runs parallel to body.rows and holds the keys given by steps_model_rows. The
        // check below skips a row whose key has no step, which could happen if the grid was made
        // from other content.
        const std::uint64_t id = built.row_ids.at(i);
        if (id >= content.rows.size()) continue;
        const StepsRow& step = content.rows[id];
        const WidgetId row = built.body.rows[i].widget;
        // The name keeps its place after the dot inside the step cell's width.
        restyle(ui, ui.children(row).at(0), [&](Style& name) {
            // 10 px of dot and 8 px of gap move the name 18 px in, leaving the cell's width as it
            // was.
            name.layout.padding.left = StyleLength::px(dot + dot_gap);
        });
        // The dot hangs on the row rather than in the name cell, and its absolute position takes
        // it out of the flow, so the six cells keep their columns. It sits 8 px in and (28 - 10) /
        // 2 = 9 px down, which centres it in the row's height.
        const WidgetId mark = tinted_box(ui, row, step_color(step.kind));
        restyle(ui, mark, [&](Style& look) {
            look.layout.position = vorla::StyleLayout::Position::absolute;
            look.layout.inset = {StyleLength::px(row_start), StyleLength::automatic(),
                                 StyleLength::px((steps_row_height - dot) / 2),
                                 StyleLength::automatic()};
            look.hit_transparent = true;
        });
        // Clicking is switched off for each row that has a step; the early return then leaves the
        // highlight to the current one.
        restyle(ui, row, [&](Style& look) {
            look.clickable = false;
            if (!step.current) return;
            look.background = palette.highlight;
            ps::rounded(look, 6);
            // Background and corner radii are named as overrides so that the highlight and
            // rounding set just above stand against the row role's own look.
            look.role_with_overrides("table.row", false,
                                     vorla::explicit_field::background |
                                         vorla::explicit_field::corner_radii);
        });
    }
    return built;
}

// A missing reconstruction has two causes, told apart by the turns: none were recorded, or they
// were but held no cross. The texts are literals, so the returned view stays valid.
std::optional<std::string_view> steps_note(const Replay& replay) {
    if (replay.reconstruction) return std::nullopt;
    if (replay.turns.empty())
        return "This solve has no recorded turns (it was timed with the spacebar).";
    return "No cross was found in this solve.";
}

// Without a reconstruction the result also has unfinished false, so it cannot be told from the
// table alone why it is empty. Callers ask steps_note first, as AnalysisView::steps_table does.
StepsTable steps_table_of(const Replay& replay) {
    StepsTable out;
    if (!replay.reconstruction) return out;
    const Reconstruction& split = *replay.reconstruction;
    const std::optional<std::size_t> current = replay.current_step();
    for (std::size_t i = 0; i < split.steps.size(); ++i) {
        const Step& step = split.steps[i];
        StepsRow row;
        row.kind = step.kind;
        row.label = step.kind.label(step.pair);
        // A step runs from the end of the one before it to its own end: from 4200 to 6700 ms is
        // 2500 ms. The look and turn columns show its recognition and execution times separately.
        row.time = format_millis(step.end_ms - step.prev_end_ms);
        row.look = format_millis(step.recognition_ms());
        row.turn = format_millis(step.execution_ms());
        row.moves = std::to_string(step.moves.size());
        // One decimal is kept, so 3.14 becomes "3.1". Without a rate the field stays empty and the
        // cell is blank.
        if (const std::optional<double> tps = step.turns_per_second())
            row.tps = fmt::format("{:.1f}", *tps);
        row.notation = format_moves(step.moves);
        // An empty current equals no index, so then no row is marked.
        row.current = current == i;
        out.rows.push_back(std::move(row));
    }
    if (const std::optional<std::uint32_t> f2l = split.f2l_ms())
        out.f2l = "F2L together " + format_millis(*f2l);
    // Seven is the cross, four F2L pairs, OLL and PLL. A split that ends with the fourth pair has
    // five steps and gets the warning.
    out.unfinished = split.steps.size() != 7;
    return out;
}

// Answers the id of the last widget in the card on each path: the dash, the note, or the last one
// that table built. The replay is tested first because the later steps dereference it.
WidgetId AnalysisView::steps_table(vorla::Ui& ui, WidgetId parent) const {
    const vorla::Palette& palette = ui.theme().palette;
    Style card_look = card_style(ui);
    ps::fixed_width(card_look, 500);
    // Without a zero minimum the card could not become lower than its content, and there would be
    // nothing to scroll.
    card_look.layout.min_size.height = StyleLength::px(0);
    card_look.layout.gap = {StyleLength::px(6), StyleLength::px(6)};
    // In a low window the turns below the table scroll rather than being cut off.
    card_look.scroll_y = true;
    const WidgetId card = ui.panel(parent, card_look);
    if (!replay) {
        bold_label(ui, card, "Steps");
        return ui.label(card, "-", plain(palette.text_muted));
    }
    if (const std::optional<std::string_view> note = steps_note(*replay))
        return ui.label(card, *note, plain(palette.text_muted));
    return table(ui, card, steps_table_of(*replay));
}

}  // namespace tarvolen
