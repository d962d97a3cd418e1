/*
 * Builds the trainer's recognition quiz into a test window and checks what it shows and what its
 * answers send. Each test gets a page from quiz(), may adjust it through the probe, and then
 * builds it; the helpers find widgets by their position in the card, so a change of layout has to
 * be followed there. Answers are read either from the action bound to a clicked tile or from the
 * messages collected after real key events.
 */
#include <gtest/gtest.h>

#include "app/tests/trainer_view_fixture.hpp"
#include "vorla-ui/ui/input_event.hpp"

namespace tarvolen::testing {
namespace {

using vorla::WidgetId;

struct QuizViewTest : TrainerViewFixture {
    // A page in recognition mode on `kind` with `cases` chosen.
    TrainerPage quiz(CaseKind kind, const std::vector<Case>& cases) {
        TrainerPage page = open_with(kind, cases);
        probe(page).recognize() = true;
        page.restart_attempt(std::nullopt);
        return page;
    }
    // The card is the root's first child and the answer list is the card's last, whatever stands
    // above it. Both are looked up anew on each call, so they stay right after a rebuild.
    WidgetId card() const { return children(root)[0]; }
    WidgetId list() const { return children(card()).back(); }
    // Every answer tile, group after group.
    std::vector<WidgetId> tiles() const {
        std::vector<WidgetId> out;
        const std::vector<WidgetId>& parts = children(list());
        // The list alternates a group's heading with the box of its tiles, so the boxes are at the
        // odd positions 1, 3, 5 and so on.
        for (std::size_t i = 1; i < parts.size(); i += 2)
            for (WidgetId tile : children(parts[i]))
                out.push_back(tile);
        return out;
    }
};

TEST_F(QuizViewTest, OllQuestionPictureClockAndEveryCaseWithItsPicture) {
    TrainerPage page = quiz(CaseKind::Oll, {Case::oll(21), Case::oll(45)});
    // The question takes its start time from the frame's instant, so this has to be set before the
    // build that asks it.
    ui.set_frame_instant(t0);
    build_quiz(page);
    ASSERT_TRUE(probe(page).question());
    EXPECT_EQ(probe(page).question()->shown_at, t0);

    // The path to the widgets is card, then question row, then picture and side column. The sizes
    // are asserted before indexing, since a missing child would otherwise be read out of bounds.
    const std::vector<WidgetId>& parts = children(card());
    ASSERT_EQ(parts.size(), 2u);
    const std::vector<WidgetId>& asked = children(parts[0]);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(picture_cell(asked[0]), 40);
    const std::vector<WidgetId>& side = children(asked[1]);
    ASSERT_EQ(side.size(), 3u);
    EXPECT_EQ(text(side[0]), "Which OLL case is this?");
    EXPECT_EQ(style(side[0]).text_style, static_cast<std::uint8_t>(vorla::TextRole::title));
    EXPECT_EQ(side[1], probe(page).clock());
    EXPECT_EQ(text(side[1]), "0.00");
    EXPECT_EQ(style(side[1]).text_color, palette.accent);
    EXPECT_EQ(style(side[1]).font_size, 56);
    EXPECT_EQ(style(side[1]).font_weight, 700);
    EXPECT_EQ(text(side[2]), "Click its name below. Esc shows another without counting.");
    EXPECT_EQ(style(side[2]).text_color, palette.text_muted);
    EXPECT_EQ(style(side[2]).text_style, 1);
    EXPECT_TRUE(style(list()).scroll_y);

    // All 57 cases answer, chosen or not, in group order, each with a 9 px picture.
    const std::vector<Case> all = all_cases(CaseKind::Oll);
    // Only two cases were chosen, but offering just those would give the answer away by
    // elimination.
    const std::vector<WidgetId> shown = tiles();
    ASSERT_EQ(shown.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::vector<WidgetId>& inside = children(shown[i]);
        ASSERT_EQ(inside.size(), 2u);
        EXPECT_EQ(picture_cell(inside[0]), 9);
        EXPECT_EQ(text(inside[1]), all[i].name());
        EXPECT_EQ(style(inside[1]).font_weight, 700);
        EXPECT_TRUE(style(shown[i]).clickable);
        EXPECT_EQ(style(shown[i]).background, palette.surface_alt);
    }
    EXPECT_EQ(text(children(list())[0]), case_groups(CaseKind::Oll)[0].name);

    // The clock counts on in place; the question stays pending over rebuilds.
    ui.set_frame_instant(t0 + 1'500ms);
    // The clock's text changes without a rebuild, so the widget id taken earlier still finds it:
    // 1500 ms after t0 it reads 1.50.
    page.update_clock(ui);
    EXPECT_EQ(text(side[1]), "1.50");
    // A copy is kept because the rebuild works on the page's own question. The frame's instant is
    // now 1.5 s later, so a question asked anew would carry a different start time.
    const Question first = *probe(page).question();
    build_quiz(page);
    EXPECT_EQ(probe(page).question()->shown_at, first.shown_at);
}

TEST_F(QuizViewTest, PllTilesHaveNamesOnlyAndAnswerWithTheirCaseKeepingTheirIds) {
    TrainerPage page = quiz(CaseKind::Pll, {Case::pll("T")});
    build_quiz(page);
    EXPECT_EQ(text(children(children(children(card())[0])[1])[0]), "Which PLL case is this?");
    const std::vector<WidgetId> before = tiles();
    ASSERT_EQ(before.size(), 21u);
    for (WidgetId tile : before)
        EXPECT_EQ(children(tile).size(), 1u);
    const auto named_z =
        std::ranges::find_if(before, [&](WidgetId tile) { return text(children(tile)[0]) == "Z"; });
    ASSERT_NE(named_z, before.end());
    const WidgetId z = *named_z;
    const std::optional<TrainerAction> sent = click(z);
    ASSERT_TRUE(sent);
    EXPECT_EQ(std::get<trainer_action::Answer>(*sent).which, Case::pll("Z"));

    // Clearing the question makes the next build ask another one. The tiles must keep their ids
    // all the same, and Z must still answer as Z.
    probe(page).question().reset();
    build_quiz(page);
    EXPECT_EQ(tiles(), before);
    EXPECT_EQ(std::get<trainer_action::Answer>(click(z).value()).which, Case::pll("Z"));
}

TEST_F(QuizViewTest, TheAnswersAreInTheTabOrderAndEnterAnswers) {
    TrainerPage page = quiz(CaseKind::Pll, {Case::pll("T")});
    build_quiz(page);
    ASSERT_TRUE(ui.layout(1000, 760).has_value());
    const std::vector<WidgetId> answers = tiles();
    // Sends the press and the release, as a real keystroke does.
    const auto press = [&](vorla::NamedKey key) {
        ui.handle_event(vorla::InputEvent::Key{vorla::Key::named(key), true, false});
        ui.handle_event(vorla::InputEvent::Key{vorla::Key::named(key), false, false});
    };
    // Nothing has focus at first, so the first Tab lands on tile 0 and the second on tile 1, which
    // is the one Enter answers with.
    for (std::size_t i = 0; i < 2; ++i) {
        press(vorla::NamedKey::tab);
        ASSERT_EQ(ui.focused(), answers[i]);
    }
    // Takes out whatever the Tab presses queued, so that the messages collected below come from
    // Enter alone.
    ui.poll_wakeup();
    press(vorla::NamedKey::enter);
    const std::vector<AppMessage> sent = collect_messages(bindings, ui, ui.poll_wakeup());
    ASSERT_EQ(sent.size(), 1u);
    const auto* answer = std::get_if<trainer_action::Answer>(&std::get<app_message::Trainer>(sent[0]).action);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->which, all_cases(CaseKind::Pll)[1]);
}

TEST_F(QuizViewTest, EmptySelectionShowsOnlyTheErrorAndTheNothingChosenLine) {
    TrainerPage page = quiz(CaseKind::Pll, {});
    // An error is set as well, to show that it is drawn even when there is no question to go with
    // it. It comes first in the card.
    probe(page).error() = "the answer could not be saved: database: disk I/O error";
    build_quiz(page);
    EXPECT_FALSE(probe(page).question());
    const std::vector<WidgetId>& parts = children(card());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(text(parts[0]), "the answer could not be saved: database: disk I/O error");
    EXPECT_EQ(style(parts[0]).text_color, palette.danger);
    EXPECT_EQ(text(parts[1]), "No PLL cases chosen.");
    EXPECT_EQ(style(parts[1]).text_color, palette.text_muted);
}

TEST_F(QuizViewTest, LongErrorWrapsInsideTheCard) {
    TrainerPage page = quiz(CaseKind::Pll, {Case::pll("T")});
    // The text comes to 600 characters, 30 at the start and 30 times 19 after it, far more than
    // fits on one line of a 600 px window.
    std::string long_error = "the answer could not be saved:";
    for (int i = 0; i < 30; ++i)
        long_error += " database is locked";
    probe(page).error() = long_error;
    build_quiz(page);
    ASSERT_TRUE(ui.layout(600, 800));
    const std::optional<vorla::Rect> error = ui.rect(children(card())[0]);
    const std::optional<vorla::Rect> box = ui.rect(card());
    ASSERT_TRUE(error && box);
    EXPECT_LE(error->width, box->width);
    EXPECT_LE(box->width, 600);
    // More than two font sizes high, so over 30 px at the fallback size of 15, which a single line
    // would not reach. Together with the width checks this shows that the text wrapped instead of
    // being cut off or running out of the card.
    EXPECT_GT(error->height, 2 * style(children(card())[0]).font_size.value_or(15));
}

}  // namespace
}  // namespace tarvolen::testing
