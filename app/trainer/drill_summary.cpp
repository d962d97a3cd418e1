// The side column's summary of the drills: the last case with its parts, turns and notation,
// the tiles over the set's attempts, and the newest attempts.

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/drill_totals.hpp"
#include "app/trainer/side_column_looks.hpp"
#include "app/trainer/trainer_page.hpp"
#include "cube-core/algorithm.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

// Builds the column from the page's stored state alone and changes none of it. The card reads
// last_drill_ and solution_, the tiles read case_stats_ and drills_, and the list reads drills_.
// record_drill sets last_drill_ even when the store refuses the attempt, so the card can show an
// attempt that is missing from the tiles and the list.
void TrainerPage::drill_summary(vorla::Ui& ui, vorla::WidgetId parent) const {
    using side_column::growing;
    using side_column::raised_card;
    using side_column::sized;
    using vorla::Style;
    using vorla::StyleLayout;
    using vorla::StyleLength;
    using vorla::WidgetId;
    constexpr std::uint8_t mono_text = static_cast<std::uint8_t>(vorla::TextRole::mono);
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const Style muted = text_look(palette.text_muted, vorla::no_text_role, 400);
    const Style small_muted = text_look(palette.text_muted, small_text, 400);

    bold_label(ui, parent, "Last case");
    if (!last_drill_) {
        ui.label(parent,
                 fmt::format("Solve {} to see it here.", set_ == CaseKind::Cross ? "a cross" : "a case"),
                 muted);
    } else {
        const DrillResult& last = *last_drill_;
        const Case& c = last.drill_case;
        // Empty for a case without a book algorithm. It decides two things below: whether the
        // group name is shown, and whether the notation comes from the book or from the solver.
        const std::optional<Algorithm> book = c.book_algorithm();
        const WidgetId card = ui.panel(parent, raised_card(theme, StyleLayout::Direction::column, 6));
        const WidgetId top = ui.panel(card, vorla::gapped(StyleLayout::Direction::row, 14));
        case_picture(ui, top, c, cross_face_, c.kind == CaseKind::Oll, 20);
        Style lines = growing(vorla::gapped(StyleLayout::Direction::column, 2));
        // A flex item won't shrink below its content's width by default. A minimum of zero lets
        // this column give way beside the picture instead of pushing the card wider.
        lines.layout.min_size.width = StyleLength::px(0);
        const WidgetId column = ui.panel(top, lines);
        ui.label(column, c.format(), sized(text_look(case_kind_color(c.kind), vorla::no_text_role, 700), 20));
        // A result without a total reads "skipped" in place of a time, the same rule the rows of
        // the recent list follow.
        const std::optional<std::uint32_t> total = last.total_ms();
        ui.label(column, total ? format_millis(*total) : std::string("skipped"),
                 sized(text_look(std::nullopt, vorla::no_text_role, 700), 26));
        if (book) ui.label(column, c.group_name(), small_muted);

        // Both times are dereferenced below, so an attempt that lacks either one gets no row of
        // parts at all.
        if (last.recognition_ms && last.execution_ms) {
            Style parts_look = vorla::gapped(StyleLayout::Direction::row, 18);
            parts_look.layout.padding.top = StyleLength::px(4);
            parts_look.layout.padding.bottom = StyleLength::px(4);
            const WidgetId parts = ui.panel(card, parts_look);
            // Adds one captioned figure to the row. Without a colour the value keeps the text
            // colour it would have had anyway.
            const auto part = [&](std::string_view caption, std::string value, std::optional<vorla::Rgba> color) {
                const WidgetId at = ui.panel(parts, vorla::gapped(StyleLayout::Direction::column, 1));
                ui.label(at, caption, small_muted);
                ui.label(at, value, text_look(color, vorla::no_text_role, 400));
            };
            part(c.kind == CaseKind::Cross ? "inspection" : "look", format_millis(*last.recognition_ms),
                 std::nullopt);
            part("turn", format_millis(*last.execution_ms), std::nullopt);
            // finish_key_drill records its results with an empty move list, so attempts timed by
            // key show no turn count here.
            if (!last.moves.empty()) {
                const std::size_t used = last.move_count();
                const std::size_t reference = c.book_move_count();
                // Meeting the reference count is marked for crosses alone: 7 turns against 7 turn
                // the figure to the success colour, 8 against 7 leave it plain, and other kinds
                // stay plain whatever the count.
                const bool optimal = c.kind == CaseKind::Cross && used <= reference;
                part("turns", fmt::format("{} / {}", used, reference),
                     optimal ? std::optional<vorla::Rgba>(palette.success) : std::nullopt);
            }
        }
        // The book algorithm wins over solution_. A missing or empty solution leaves notation
        // unset, and then no line is added.
        std::optional<std::string> notation;
        if (book)
            notation = book->format();
        else if (solution_ && !solution_->empty())
            notation = "Optimal: " + format_moves(*solution_);
        if (notation) {
            Style mono = text_look(std::nullopt, mono_text, 400);
            mono.layout.flex_wrap = StyleLayout::Wrap::wrap;
            mono.layout.min_size.width = StyleLength::px(0);
            ui.label(card, *notation, mono);
        }
    }
    // The figures over the set's stats, which hold every drill once.
    std::uint64_t skipped = 0;
    // The mean divides by this count and not by the number of attempts, so skips counted in
    // stats.skipped don't enter the divisor through drills_.size(). The sum is kept in 64 bits so
    // that many 32-bit times can add up without wrapping.
    std::uint64_t timed = 0;
    std::uint64_t timed_sum = 0;
    for (const auto& [c, stats] : case_stats_) {
        skipped += stats.skipped;
        timed += stats.timed_count;
        timed_sum += stats.timed_sum;
    }
    const WidgetId tiles = gap_row(ui, parent);
    stat_tile(ui, tiles, "attempts", std::to_string(drills_.size()), fmt::format("{} skipped", skipped));
    // Integer division drops the fraction: 10000 ms over 3 timed attempts gives 3333 ms. Zero
    // timed attempts show "-", which also avoids dividing by zero. The mean is capped at
    // UINT32_MAX before the cast, because a larger value would wrap to a small one.
    stat_tile(ui, tiles, "mean",
              timed == 0 ? std::string("-")
                         : format_millis(static_cast<std::uint32_t>(
                               std::min<std::uint64_t>(timed_sum / timed, UINT32_MAX))));
    bold_label(ui, parent, "Recent");
    // recent_list walks drills_ from its end, where record_drill appends, so the newest attempt
    // comes first. The growing label takes the spare width and pushes the time to the row's far
    // edge.
    side_column::recent_list(ui, parent, drills_, "No attempts yet", [&](WidgetId row, const StoredDrill& d) {
        ui.label(row, d.drill_case.format(), growing(Style{}));
        const std::optional<std::uint32_t> total = stored_total_ms(d);
        if (total)
            ui.label(row, format_millis(*total), text_look(palette.text, vorla::no_text_role, 400));
        else
            ui.label(row, "skipped", muted);
    });
}

}  // namespace tarvolen
