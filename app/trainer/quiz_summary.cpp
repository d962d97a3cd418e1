// The side column's summary of the recognition quiz: the last answer with its case picture,
// the tiles over every answer of the set, and the newest answers.

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "app/kit/view_kit.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/side_column_looks.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {

// Reads last_answer_ for the card and recognitions_ for everything else. answer() sets
// last_answer_ whether or not the store took the answer, but appends to recognitions_ only on
// success, so after a failed save the card is one answer ahead of the tiles and the list.
void TrainerPage::quiz_summary(vorla::Ui& ui, vorla::WidgetId parent) const {
    using side_column::growing;
    using side_column::raised_card;
    using side_column::sized;
    using vorla::Style;
    using vorla::StyleLayout;
    using vorla::StyleLength;
    using vorla::WidgetId;
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const Style muted = text_look(palette.text_muted, vorla::no_text_role, 400);
    const Style small_muted = text_look(palette.text_muted, small_text, 400);

    bold_label(ui, parent, "Last answer");
    if (!last_answer_) {
        ui.label(parent, "Name a case to see it here.", muted);
    } else {
        const QuizAnswer& answer = *last_answer_;
        // Decides the heading's word and colour, and whether the line with the given answer
        // appears. The heading names the shown case either way, so a wrong answer also teaches the
        // right name.
        const bool right = answer.answer.equals(answer.shown);
        const WidgetId card = ui.panel(parent, raised_card(theme, StyleLayout::Direction::row, 14));
        case_picture(ui, card, answer.shown, cross_face_, set_ == CaseKind::Oll, 18);
        Style lines = vorla::gapped(StyleLayout::Direction::column, 3);
        // Lets the column shrink below the width of its text, so that a long case name doesn't
        // widen the card.
        lines.layout.min_size.width = StyleLength::px(0);
        const WidgetId column = ui.panel(card, lines);
        ui.label(column, std::string(right ? "Right: " : "Wrong: ") + answer.shown.format(),
                 sized(text_look(right ? palette.success : palette.danger, vorla::no_text_role, 700), 18));
        if (!right) ui.label(column, "You said " + answer.answer.format(), small_muted);
        ui.label(column, format_millis(answer.time_ms),
                 sized(text_look(std::nullopt, vorla::no_text_role, 700), 22));
    }
    // Counted afresh from the stored answers on each build, so there is no running tally to keep
    // in step with recognitions_.
    CaseTally tally;
    for (const StoredRecognition& r : recognitions_) tally.add(QuizAnswer{r.shown, r.answer, r.time_ms});
    const WidgetId tiles = gap_row(ui, parent);
    stat_tile(ui, tiles, "named", std::to_string(tally.answers), fmt::format("{} right", tally.right));
    // Rounded half away from zero: 1 of 8 reads 13%.
    stat_tile(ui, tiles, "right",
              tally.answers == 0
                  ? std::string("-")
                  : fmt::format("{}%", (tally.right * 200 + tally.answers) / (2 * tally.answers)));
    // The mean divides right_ms by the number of right answers, so the guard tests tally.right and
    // not tally.answers: after 5 answers with none right, the share reads 0% while the mean reads
    // "-". As in the drills' mean, the cap comes before the cast to keep a huge value from
    // wrapping.
    stat_tile(ui, tiles, "mean",
              tally.right == 0
                  ? std::string("-")
                  : format_millis(static_cast<std::uint32_t>(
                        std::min<std::uint64_t>(tally.right_ms / tally.right, UINT32_MAX))));
    bold_label(ui, parent, "Recent");
    // A right answer's row ends with its time. A wrong one's ends with the name that was given, so
    // its time isn't listed here.
    side_column::recent_list(ui, parent, recognitions_, "No answers yet", [&](WidgetId row, const StoredRecognition& r) {
        ui.label(row, r.shown.format(), growing(Style{}));
        if (r.answer.equals(r.shown))
            ui.label(row, format_millis(r.time_ms), text_look(palette.text, vorla::no_text_role, 400));
        else
            ui.label(row, "said " + r.answer.name(), text_look(palette.danger, vorla::no_text_role, 400));
    });
}

}  // namespace tarvolen
