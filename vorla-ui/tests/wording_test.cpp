/*
 * Builds interface texts from a kind and its arguments and compares both the kind's number and the
 * English sentence made from it. The first table holds the kinds whose sentence has a single
 * pattern, with or without places to fill. The second holds those whose pattern, plural or prefix
 * depends on the arguments. Together the tables cover the numbers 0 to 125 without a gap, and a
 * number left out of the first is found in the second. A new kind therefore needs a row in one of
 * them.
 */
#include <gtest/gtest.h>

#include "vorla-ui/wording.hpp"

namespace vorla {
namespace {

// Both tables use this row. The text is built completely in the table, so the loops only have to
// compare.
struct Case {
    // The kind's value as an integer, written out by hand. It pins the order of the enumeration: a
    // kind inserted in the middle shifts those after it, and their rows fail.
    int number;
    // The kind together with its arguments, added by chained calls. Texts and numbers are told
    // apart by type, and their order within a type decides which place they fill. For
    // card_position the texts alpha and beta and the numbers 3 and 12 become "alpha, position 3 of
    // 12 in beta", so the sentence may use them in another order than the calls.
    UiText text;
    const char* english;
};

// The sample arguments stay the same throughout: alpha before beta, 3 before 12. Since they
// differ, two places filled the wrong way round change the sentence and fail the row, as "12 of 3"
// would for match_position.
TEST(Wording, EveryFixedAndFilledTextInEnglish) {
    // Different kinds may share one English text. Replace is the wording of both 1 and 7, Month of
    // 24 and 63, Day of 23 and 65, and Next of 61 and 91. They stay separate kinds, so another
    // wording can give each its own text; don't merge them because the English is equal. This is
    // also why the number is checked beside the sentence.
    const Case cases[] = {
        {0, UiText(UiTextKind::find), "Find"},
        {1, UiText(UiTextKind::replace), "Replace"},
        {2, UiText(UiTextKind::previous_match), "Previous match"},
        {3, UiText(UiTextKind::next_match), "Next match"},
        {4, UiText(UiTextKind::match_case), "Match case"},
        {5, UiText(UiTextKind::whole_word), "Whole word"},
        {6, UiText(UiTextKind::whole_word_short), "W"},
        {7, UiText(UiTextKind::replace_one), "Replace"},
        {8, UiText(UiTextKind::replace_all), "All"},
        {9, UiText(UiTextKind::match_position).number(3).number(12), "3 of 12"},
        {10, UiText(UiTextKind::match_position_wrapped).number(3).number(12), "3 of 12 (wrapped)"},
        {11, UiText(UiTextKind::no_matches), "no matches"},
        {12, UiText(UiTextKind::close), "Close"},
        {13, UiText(UiTextKind::close_named).text("alpha"), "Close alpha"},
        {14, UiText(UiTextKind::more_options), "More options"},
        {15, UiText(UiTextKind::choose_date), "Choose date"},
        {16, UiText(UiTextKind::previous_month), "Previous month"},
        {17, UiText(UiTextKind::next_month), "Next month"},
        {18, UiText(UiTextKind::previous_year), "Previous year"},
        {19, UiText(UiTextKind::next_year), "Next year"},
        {20, UiText(UiTextKind::hour), "Hour"},
        {21, UiText(UiTextKind::minute), "Minute"},
        {22, UiText(UiTextKind::second), "Second"},
        {23, UiText(UiTextKind::day), "Day"},
        {24, UiText(UiTextKind::month), "Month"},
        {25, UiText(UiTextKind::year), "Year"},
        {26, UiText(UiTextKind::am_pm), "AM/PM"},
        {27, UiText(UiTextKind::loading), "Loading\u2026"},
        {28, UiText(UiTextKind::columns), "Columns"},
        {29, UiText(UiTextKind::hide_column).text("alpha"), "Hide alpha"},
        {30, UiText(UiTextKind::freeze_up_to).text("alpha"), "Freeze up to alpha"},
        {31, UiText(UiTextKind::unfreeze_columns), "Unfreeze columns"},
        {32, UiText(UiTextKind::group_by).text("alpha"), "Group by alpha"},
        {33, UiText(UiTextKind::stop_grouping), "Stop grouping"},
        {35, UiText(UiTextKind::empty_value), "(empty)"},
        {36, UiText(UiTextKind::total), "Total"},
        {37, UiText(UiTextKind::required), "Required"},
        {39, UiText(UiTextKind::not_a_number), "Not a number"},
        {40, UiText(UiTextKind::between).text("alpha").text("beta"), "Between alpha and beta"},
        {41, UiText(UiTextKind::decrease), "Decrease"},
        {42, UiText(UiTextKind::increase), "Increase"},
        {43, UiText(UiTextKind::value_range).text("alpha").text("beta"), "alpha to beta"},
        {44, UiText(UiTextKind::type_a_command), "Type a command"},
        {45, UiText(UiTextKind::no_matching_commands), "No matching commands"},
        {46, UiText(UiTextKind::search), "Search"},
        {47, UiText(UiTextKind::clear_search), "Clear search"},
        {49, UiText(UiTextKind::show_password), "Show password"},
        {50, UiText(UiTextKind::hide_password), "Hide password"},
        {51, UiText(UiTextKind::remove_item).text("alpha"), "Remove alpha"},
        {52, UiText(UiTextKind::board), "Board"},
        {54, UiText(UiTextKind::cards_over_limit).number(3).number(12),
         "3 cards, over the limit of 12"},
        {55, UiText(UiTextKind::card_picked_up).text("alpha").text("beta").number(3).number(12),
         "Picked up alpha, position 3 of 12 in beta. Arrow keys move it, Space drops it, Escape "
         "cancels."},
        {56, UiText(UiTextKind::card_position).text("alpha").text("beta").number(3).number(12),
         "alpha, position 3 of 12 in beta"},
        {57, UiText(UiTextKind::card_dropped).text("alpha").text("beta").number(3).number(12),
         "Dropped alpha, position 3 of 12 in beta"},
        {58, UiText(UiTextKind::card_move_cancelled).text("alpha"), "Move of alpha cancelled"},
        {59, UiText(UiTextKind::calendar), "Calendar"},
        {60, UiText(UiTextKind::previous), "Previous"},
        {61, UiText(UiTextKind::next), "Next"},
        {62, UiText(UiTextKind::today), "Today"},
        {63, UiText(UiTextKind::month_view), "Month"},
        {64, UiText(UiTextKind::week_view), "Week"},
        {65, UiText(UiTextKind::day_view), "Day"},
        {66, UiText(UiTextKind::agenda), "Agenda"},
        {67, UiText(UiTextKind::all_day), "All day"},
        {68, UiText(UiTextKind::more_events).number(3), "+3 more"},
        {69, UiText(UiTextKind::nothing_planned), "Nothing planned"},
        {71, UiText(UiTextKind::two_texts).text("alpha").text("beta"), "alpha beta"},
        {72, UiText(UiTextKind::date_range).text("alpha").text("beta"), "alpha to beta"},
        {73, UiText(UiTextKind::event_picked_up).text("alpha").text("beta"),
         "Picked up alpha, beta. Arrow keys move it, Shift and an arrow changes its end, Space "
         "drops it, Escape cancels."},
        {74, UiText(UiTextKind::event_at).text("alpha").text("beta"), "alpha, beta"},
        {75, UiText(UiTextKind::event_moved).text("alpha").text("beta"), "alpha moved to beta"},
        {76, UiText(UiTextKind::event_now).text("alpha").text("beta"), "alpha now beta"},
        {77, UiText(UiTextKind::event_move_cancelled).text("alpha"), "Move of alpha cancelled"},
        {78, UiText(UiTextKind::timeline), "Timeline"},
        {79, UiText(UiTextKind::zoom_in), "Zoom in"},
        {80, UiText(UiTextKind::zoom_out), "Zoom out"},
        {82, UiText(UiTextKind::item_picked_up).text("alpha").text("beta"),
         "Picked up alpha, beta. Left and Right move it, Shift and an arrow changes its end, Space "
         "drops it, Escape cancels."},
        {83, UiText(UiTextKind::item_span).text("alpha").text("beta"), "alpha, beta"},
        {84, UiText(UiTextKind::item_moved).text("alpha").text("beta"), "alpha moved to beta"},
        {85, UiText(UiTextKind::item_now).text("alpha").text("beta"), "alpha now beta"},
        {86, UiText(UiTextKind::item_move_cancelled).text("alpha"), "Move of alpha cancelled"},
        {87, UiText(UiTextKind::list_item_moved).text("alpha").number(3).number(12),
         "alpha moved to position 3 of 12"},
        {88, UiText(UiTextKind::breadcrumb), "Breadcrumb"},
        {90, UiText(UiTextKind::back), "Back"},
        {91, UiText(UiTextKind::step_next), "Next"},
        {92, UiText(UiTextKind::finish), "Finish"},
        {93, UiText(UiTextKind::cancel), "Cancel"},
        {94, UiText(UiTextKind::step_of).text("alpha").number(3).number(12), "Step 3 of 12: alpha"},
        {95, UiText(UiTextKind::completed), "Completed"},
        {96, UiText(UiTextKind::minimize), "Minimize"},
        {97, UiText(UiTextKind::maximize), "Maximize"},
        {98, UiText(UiTextKind::restore), "Restore"},
        {99, UiText(UiTextKind::chord_waiting).text("alpha"),
         "alpha was pressed. Waiting for the second key\u2026"},
        {100, UiText(UiTextKind::filter_shortcuts), "Filter shortcuts"},
        {101, UiText(UiTextKind::command), "Command"},
        {102, UiText(UiTextKind::shortcut), "Shortcut"},
        {103, UiText(UiTextKind::no_shortcut), "None"},
        {104, UiText(UiTextKind::press_shortcut),
         "Press the keys of the shortcut, Escape to cancel"},
        {105, UiText(UiTextKind::press_second_key).text("alpha"),
         "Press a second key for a chord, or Enter for alpha alone"},
        {106, UiText(UiTextKind::change_shortcut).text("alpha"), "Change the shortcut of alpha"},
        {107, UiText(UiTextKind::remove_shortcut).text("alpha"), "Remove the shortcut of alpha"},
        {108, UiText(UiTextKind::reset_shortcut).text("alpha"),
         "Reset alpha to its default shortcut"},
        {109, UiText(UiTextKind::also_on).text("alpha"), "Also on alpha"},
        {110, UiText(UiTextKind::choose_color), "Choose color"},
        {111, UiText(UiTextKind::sections), "Sections"},
        {112, UiText(UiTextKind::jump_to_latest), "Jump to latest"},
        {113, UiText(UiTextKind::cut), "Cut"},
        {114, UiText(UiTextKind::copy), "Copy"},
        {115, UiText(UiTextKind::paste), "Paste"},
        {116, UiText(UiTextKind::select_all), "Select all"},
        {117, UiText(UiTextKind::float_panel), "Float"},
        {118, UiText(UiTextKind::dock_panel), "Dock"},
        {119, UiText(UiTextKind::menu), "Menu"},
        {120, UiText(UiTextKind::navigation), "Navigation"},
        {121, UiText(UiTextKind::new_badge), "New"},
        {123, UiText(UiTextKind::resize), "Resize"},
        {124, UiText(UiTextKind::pages), "Pages"},
        {125, UiText(UiTextKind::page_of).number(3).number(12), "Page 3 of 12"},
    };
    const EnglishWording english;
    // The texts are asked for through the base type, so this loop also shows that the English
    // sentences arrive by way of the general interface. The next test calls the class itself.
    const Wording& wording = english;
    for (const Case& c : cases) {
        // Both checks let the loop go on after a failure, so one run reports every wrong row. The
        // sentence check adds the kind's number, since equal wordings alone wouldn't show which
        // row failed.
        EXPECT_EQ(static_cast<int>(c.text.kind), c.number);
        EXPECT_EQ(wording.text(c.text), c.english) << "kind " << c.number;
    }
}

// A kind appears in several rows here, with the same number and other arguments, because a single
// row would show only one branch of its wording. The rows sit on both sides of each switch, such
// as 1 and 2 results.
TEST(Wording, TextsThatDependOnTheirArguments) {
    // Only 1 takes the singular; 0 characters and 0 cards are plural, while 0 results has a
    // sentence of its own. An optional part appears when it was given, not when it is above zero:
    // with_limit(0) prints "limit 0", and a count without a limit prints none. A label goes in
    // front of the group header with a colon. The year is a plain signed number, so 2024 has no
    // separator and -44 keeps its sign. A badge shows its count up to 99, and 100 becomes "99+".
    const Case cases[] = {
        {34, UiText(UiTextKind::group_header).text("Open").text("4 rows"), "Open (4 rows)"},
        {34, UiText(UiTextKind::group_header).text("Open").text("4 rows").with_label("State"),
         "State: Open (4 rows)"},
        {38, UiText(UiTextKind::min_characters).number(0), "At least 0 characters"},
        {38, UiText(UiTextKind::min_characters).number(1), "At least 1 character"},
        {38, UiText(UiTextKind::min_characters).number(8), "At least 8 characters"},
        {48, UiText(UiTextKind::result_count).number(0), "No results"},
        {48, UiText(UiTextKind::result_count).number(1), "1 result"},
        {48, UiText(UiTextKind::result_count).number(2), "2 results"},
        {53, UiText(UiTextKind::card_count).number(1).with_limit(5), "1 card, limit 5"},
        {53, UiText(UiTextKind::card_count).number(3), "3 cards"},
        {53, UiText(UiTextKind::card_count).number(0).with_limit(0), "0 cards, limit 0"},
        {70, UiText(UiTextKind::month_year).text("March").with_year(2024), "March 2024"},
        {70, UiText(UiTextKind::month_year).text("March").with_year(-44), "March -44"},
        {81, UiText(UiTextKind::quarter).number(3), "Q3"},
        {89, UiText(UiTextKind::hidden_items).number(1), "1 hidden item"},
        {89, UiText(UiTextKind::hidden_items).number(6), "6 hidden items"},
        {122, UiText(UiTextKind::badge_count).number(99), "99"},
        {122, UiText(UiTextKind::badge_count).number(100), "99+"},
        {122, UiText(UiTextKind::badge_count).number(0), "0"},
    };
    const EnglishWording english;
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.text.kind), c.number);
        // Called on the class directly, without the base reference of the first test.
        EXPECT_EQ(english.text(c.text), c.english) << "kind " << c.number;
    }
}

TEST(Wording, LoadingEndsWithASingleEllipsisCharacter) {
    EXPECT_EQ(EnglishWording().text(UiText(UiTextKind::loading)), "Loading\xE2\x80\xA6");
}

}  // namespace
}  // namespace vorla
