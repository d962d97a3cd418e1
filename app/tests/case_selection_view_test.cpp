/*
 * Checks the panel for choosing cases by walking the widget tree that build_selection leaves
 * behind. Widgets are found by their position: a card holds a header and a list, and the list
 * alternates a heading row and a tile row for each group. A test changes the page's state through
 * probe(page), builds again, and then compares texts, styles and the action that a click sends.
 * Since rebuilding is a separate step, ids noted before it can show that a widget was kept and not
 * replaced.
 */
#include <gtest/gtest.h>

#include "app/tests/trainer_view_fixture.hpp"

namespace tarvolen::testing {
namespace {

using vorla::WidgetId;

// The accessors look the widgets up afresh on each call and index without a check, so
// build_selection has to run before any of them.
struct SelectionViewTest : TrainerViewFixture {
    WidgetId card() const { return children(root)[0]; }
    WidgetId header() const { return children(card())[0]; }
    WidgetId list() const { return children(card())[1]; }
    // The heading row and the tile row of group `g`.
    WidgetId group_heading(std::size_t g) const { return children(list())[2 * g]; }
    // Group 1, for example, has its heading at child 2 and its tiles at child 3.
    WidgetId group_tiles(std::size_t g) const { return children(list())[2 * g + 1]; }
    std::vector<std::string> header_texts() const {
        std::vector<std::string> out;
        for (WidgetId id : children(header()))
            out.push_back(text(id));
        return out;
    }
    // The tile of `c`, found by its name label.
    WidgetId tile_of(const Case& c) const {
        // Starting at 1 in steps of 2 visits the tile rows only. The name is the last label but
        // one in both kinds of tile: index 1 of picture, name and mean, and index 0 of a Cross
        // tile, which has no picture. A case without a tile gives none().
        for (std::size_t i = 1; i < children(list()).size(); i += 2)
            for (WidgetId tile : children(children(list())[i]))
                if (text(children(tile)[children(tile).size() - 2]) == c.name()) return tile;
        return WidgetId::none();
    }
};

TEST_F(SelectionViewTest, HeaderNamesTheSetCountsTheChosenAndSendsItsActions) {
    TrainerPage page = open_with(CaseKind::Oll, {});
    const std::vector<Case> all = all_cases(CaseKind::Oll);
    // The first twelve of the 57 cases, which the header must count as "12 of 57".
    const std::vector<Case> twelve(all.begin(), all.begin() + 12);
    probe(page).save_selection(twelve, std::nullopt);
    build_selection(page);
    EXPECT_EQ(header_texts(), (std::vector<std::string>{"Choose OLL cases", "12 of 57", "All",
                                                        "None", "Slowest 10", "Done"}));
    // The indices follow the header's order: 0 title, 1 count, 2 All, 3 None, 4 Slowest 10, 5
    // Done.
    const std::vector<WidgetId>& parts = children(header());
    EXPECT_EQ(style(parts[0]).text_style, static_cast<std::uint8_t>(vorla::TextRole::title));
    EXPECT_EQ(style(parts[1]).text_color, palette.text_muted);
    // The count takes up the free width, which pushes the buttons after it to the far end.
    EXPECT_EQ(style(parts[1]).layout.flex_grow, 1);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(style(parts[i]).variant, 3) << text(parts[i]);
    EXPECT_EQ(style(parts[5]).variant, 1);

    // All and None send the same action type and differ just in its flag.
    EXPECT_TRUE(std::get<trainer_action::SelectAll>(click(parts[2]).value()).all);
    EXPECT_FALSE(std::get<trainer_action::SelectAll>(click(parts[3]).value()).all);
    EXPECT_TRUE(std::holds_alternative<trainer_action::SelectSlowest>(click(parts[4]).value()));
    EXPECT_EQ(std::get<trainer_action::ShowPanel>(click(parts[5]).value()).panel,
              TrainerPanel::Run);

    // The Cross set has too few levels for "Slowest 10"; "Done" keeps its widget.
    const WidgetId done = parts[5];
    probe(page).change_set(CaseKind::Cross, std::nullopt);
    probe(page).save_selection({}, std::nullopt);
    build_selection(page);
    EXPECT_EQ(header_texts(),
              (std::vector<std::string>{"Choose Cross levels", "0 of 8", "All", "None", "Done"}));
    EXPECT_EQ(children(header()).back(), done);
}

TEST_F(SelectionViewTest, GroupsOfferSelectAllUntilFullyChosenThenClear) {
    TrainerPage page = open_with(CaseKind::Pll, {});
    const std::vector<CaseGroup> groups = case_groups(CaseKind::Pll);
    // Group 1 is chosen whole and group 2 lacks only its first case. Group 2 thus shows that a
    // single missing case keeps the heading at "Select all".
    std::vector<Case> chosen = groups[1].cases;
    chosen.insert(chosen.end(), groups[2].cases.begin() + 1, groups[2].cases.end());
    probe(page).save_selection(chosen, std::nullopt);
    build_selection(page);
    ASSERT_EQ(children(list()).size(), 2 * groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(groups[g].name);
        const std::vector<WidgetId>& heading = children(group_heading(g));
        ASSERT_EQ(heading.size(), 2u);
        EXPECT_EQ(text(heading[0]), groups[g].name);
        const bool full = g == 1;
        EXPECT_EQ(text(heading[1]), full ? "Clear" : "Select all");
        EXPECT_EQ(style(heading[1]).tooltip,
                  (full ? "Leave out every case of " : "Choose every case of ") +
                      std::string(groups[g].name));
        // The click asks for the opposite of the present state: on is false for the full group and
        // true for the others, the partly chosen one included.
        const auto sent = std::get<trainer_action::SelectGroup>(click(heading[1]).value());
        EXPECT_EQ(sent.group, g);
        EXPECT_EQ(sent.on, !full);
        EXPECT_EQ(children(group_tiles(g)).size(), groups[g].cases.size());
    }
}

TEST_F(SelectionViewTest, TilesShowChoiceMeanAndPictureAndToggleInPlace) {
    TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
    // The tile's mean counts look and turning together: 1000 + 2500 and 500 + 1000 ms are 3.5 s
    // and 1.5 s, which gives "2.50". The Y attempt was skipped and has no turning time, so it adds
    // no mean.
    probe(page).case_stats()[Case::pll("T")].add(DrillResult{{}, 1000, 2500, Case::pll("T"), false});
    probe(page).case_stats()[Case::pll("T")].add(DrillResult{{}, 500, 1000, Case::pll("T"), false});
    probe(page).case_stats()[Case::pll("Y")].add(DrillResult{{}, 500, std::nullopt, Case::pll("Y"), true});
    build_selection(page);
    EXPECT_EQ(header_texts()[1], "1 of 21");
    struct Row {
        Case which;
        bool on;
        const char* mean;
    };
    // A chosen case with a mean, one with a skipped attempt only, and one never tried; the last
    // two both read "-".
    for (const Row& r : {Row{Case::pll("T"), true, "2.50"}, Row{Case::pll("Y"), false, "-"},
                         Row{Case::pll("Aa"), false, "-"}}) {
        SCOPED_TRACE(r.which.name());
        const WidgetId tile = tile_of(r.which);
        ASSERT_FALSE(tile.is_none());
        const std::vector<WidgetId>& inside = children(tile);
        ASSERT_EQ(inside.size(), 3u);
        EXPECT_EQ(picture_cell(inside[0]), 13);
        EXPECT_EQ(style(tile).background, r.on ? palette.selected : palette.surface_alt);
        EXPECT_TRUE(style(tile).clickable);
        EXPECT_EQ(style(inside[1]).text_color, r.on ? palette.accent : palette.text_muted);
        EXPECT_EQ(style(inside[1]).font_weight, 700);
        EXPECT_EQ(text(inside[2]), r.mean);
        EXPECT_EQ(style(inside[2]).text_color, palette.text_muted);
        EXPECT_EQ(std::get<trainer_action::ToggleCase>(click(tile).value()).which, r.which);
    }

    // The id from before the change must still be Y's tile afterwards: choosing a case restyles
    // the widget that is there.
    const WidgetId y = tile_of(Case::pll("Y"));
    probe(page).save_selection({Case::pll("T"), Case::pll("Y")}, std::nullopt);
    build_selection(page);
    EXPECT_EQ(tile_of(Case::pll("Y")), y);
    EXPECT_EQ(style(y).background, palette.selected);
    EXPECT_EQ(header_texts()[1], "2 of 21");
}

TEST_F(SelectionViewTest, CrossLevelsAreLargeNumbersWithoutPictures) {
    TrainerPage page = open_with(CaseKind::Cross, {Case::cross(4)});
    build_selection(page);
    // The Cross levels form a single group, hence one heading row and one tile row.
    ASSERT_EQ(children(list()).size(), 2u);
    EXPECT_EQ(text(children(group_heading(0))[0]), "Optimal moves");
    const std::vector<WidgetId>& tiles = children(group_tiles(0));
    ASSERT_EQ(tiles.size(), 8u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const std::vector<WidgetId>& inside = children(tiles[i]);
        // Two children instead of three: the level's number and its mean, with no picture before
        // them.
        ASSERT_EQ(inside.size(), 2u);
        EXPECT_EQ(text(inside[0]), std::to_string(i + 1));
        EXPECT_EQ(style(inside[0]).font_size, 34);
        EXPECT_EQ(style(inside[0]).layout.padding.left, vorla::StyleLength::px(18));
        EXPECT_EQ(style(inside[0]).layout.padding.right, vorla::StyleLength::px(18));
        // Index 3 is level 4, the one chosen when the page was opened, as the levels count from 1.
        EXPECT_EQ(style(inside[0]).text_color, i == 3 ? palette.accent : palette.text_muted);
    }
}

TEST_F(SelectionViewTest, OllPicturesAreGreyExceptTheLastLayer) {
    TrainerPage page = open_with(CaseKind::Oll, {});
    build_selection(page);
    // No case is chosen here; unchosen cases have tiles too, so the lookup still finds OLL 1.
    const std::vector<WidgetId> inside = children(tile_of(Case::oll(1)));
    const WidgetId picture = inside[0];
    // OLL 1 has no top sticker of the last layer's colour but its centre.
    const WidgetId block = children(children(picture)[1])[1];
    // The block is read as rows of stickers: row 0, cell 0 is a corner, and row 1, cell 1, checked
    // last, is the centre.
    const WidgetId corner = children(children(block)[0])[0];
    EXPECT_EQ(style(corner).background, (vorla::Rgba{0.30f, 0.32f, 0.36f, 1.0f}));
    // Only a difference from the grey is asked for, so the last layer's colour may change without
    // breaking this test.
    EXPECT_NE(style(children(children(block)[1])[1]).background,
              (vorla::Rgba{0.30f, 0.32f, 0.36f, 1.0f}));
}

}  // namespace
}  // namespace tarvolen::testing
