/*
 * Checks the Ui's widget table and the services around it by calling the Ui directly, without
 * building a real interface. Panels are added and freed by hand, so the tests can predict the slot
 * and generation of each handle and then see which handles the Ui still accepts. The tree queries,
 * scale factor, shared fonts, themes and clipboard are tested on the same bare Ui. Tests that
 * expect a stop use death tests, which run the failing statement in a child process and compare
 * the message it prints.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/tests/node_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {
namespace {

using testing::add_panel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A new Ui already asks for a frame and a layout, so tests that check whether a call sets these
// flags must clear them first. The braces around Fonts() matter too: with parentheses the line
// would declare a function.
TEST(UiHandles, ANewUiStartsEmptyWithItsDefaults) {
    Ui ui{Fonts()};
    EXPECT_EQ(ui.live_widgets(), 0u);
    EXPECT_FALSE(ui.root());
    EXPECT_TRUE(ui.open_popups().empty());
    EXPECT_TRUE(ui.frame_flags().needs_frame);
    EXPECT_TRUE(ui.frame_flags().needs_layout);
    EXPECT_FALSE(ui.frame_flags().keep_painting);
    EXPECT_FALSE(ui.frame_flags().events_waiting);
    EXPECT_EQ(ui.scale_factor(), 1.0f);
    EXPECT_EQ(ui.text_scale(), 1.0f);
    EXPECT_EQ(ui.theme(), Theme::default_theme());
    EXPECT_TRUE(ui.style_sheet().empty());
    EXPECT_FALSE(UiInternal::rebuild_state(ui));
    EXPECT_EQ(ui.wording_text(UiText(UiTextKind::copy)), "Copy");
    // The clipboard answers with an error here, not with an empty string, which would convert to
    // true.
    EXPECT_FALSE(ui.clipboard().text());
}

// The text form is slot, then generation. Freeing and reusing slot 1 takes its generation from 1
// to 3, so the old handle stays dead although its slot is live again.
TEST(UiHandles, SlotsAreReusedWithTheNextOddGeneration) {
    Ui ui{Fonts()};
    const WidgetId first = add_panel(ui);
    EXPECT_EQ(to_string(first), "WidgetId(1v1)");
    ui.free_node(first);
    EXPECT_FALSE(ui.contains(first));
    const WidgetId second = add_panel(ui);
    EXPECT_EQ(to_string(second), "WidgetId(1v3)");
    EXPECT_TRUE(ui.contains(second));
    EXPECT_FALSE(ui.contains(first));
}

// Slot 4 is freed before slot 7, so 7 comes back first, then 4. With no freed slot left, the
// eighth panel extends the table to slot 8.
TEST(UiHandles, FreedSlotsAreTakenLastInFirstOut) {
    Ui ui{Fonts()};
    std::vector<WidgetId> ids;
    for (int i = 0; i < 7; ++i)
        ids.push_back(add_panel(ui));
    ASSERT_EQ(ids[3].slot, 4u);
    ASSERT_EQ(ids[6].slot, 7u);
    ui.free_node(ids[3]);
    ui.free_node(ids[6]);
    EXPECT_EQ(ui.live_widgets(), 5u);
    EXPECT_EQ(add_panel(ui).slot, 7u);
    EXPECT_EQ(add_panel(ui).slot, 4u);
    EXPECT_EQ(add_panel(ui).slot, 8u);
}

// The first panel gets slot 1, so slot 0 never belongs to a widget. Zero, odd, even and the
// largest generation are tried, because no generation may make these two slots look live.
TEST(UiHandles, SlotZeroAndTheNullSlotAreNeverLive) {
    Ui ui{Fonts()};
    add_panel(ui);
    for (std::uint32_t generation : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(ui.contains(WidgetId{generation, 0})) << generation;
        EXPECT_FALSE(ui.contains(WidgetId{generation, WidgetId::null_slot})) << generation;
    }
    // Only slot 1 exists, so the slot must be checked against the table's size before its
    // generation is compared.
    EXPECT_FALSE(ui.contains(WidgetId{1, 2}));  // past the end
}

// The fields are in the order generation, slot, but the text puts the slot first: {5, 3} prints as
// 3v5.
TEST(UiHandles, DebugForms) {
    EXPECT_EQ(to_string(WidgetId{5, 3}), "WidgetId(3v5)");
    EXPECT_EQ(to_string(WidgetId::null()), "WidgetId(null)");
    EXPECT_EQ(to_string(ThemeId{1, 0, 1}), "ThemeId { ui: 1, slot: 0, generation: 1 }");
}

// Ids must differ across threads too, because a ThemeId carries the id of its Ui to tell its own
// themes from foreign ones.
TEST(UiHandles, UiIdsComeFromOneCounter) {
    const Fonts fonts;
    Ui a{fonts};
    Ui b{fonts};
    EXPECT_EQ(b.id(), a.id() + 1);

    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<std::uint32_t> ids(8);
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop goes on changing it while the threads run.
    for (std::size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&, t] { ids[t] = Ui{fonts}.id(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
}

// The message is spelled out in full for WidgetId{5, 3}, so the death tests that use it must pass
// exactly that handle.
constexpr const char* stale_3v5 =
    "WidgetId(3v5) is not a widget of this Ui: it was removed (by Ui::remove, or by a rebuild "
    "that did not build it again), or it belongs to another Ui. Check with Ui::contains before "
    "using a handle that may be stale.";

// Three panels fill slots 1 to 3, so slot 3 exists and holds a live widget. Only the generation, 5
// against 1, makes the handle stale.
TEST(UiHandlesDeathTest, StaleWidgetStopsWithTheHandleAndTheAdvice) {
    Ui ui{Fonts()};
    for (int i = 0; i < 3; ++i)
        add_panel(ui);
    EXPECT_DEATH(ui.node(WidgetId{5, 3}), HasSubstr(stale_3v5));
    EXPECT_DEATH(ui.parent(WidgetId{5, 3}), HasSubstr(stale_3v5));
    EXPECT_DEATH(ui.children(WidgetId{5, 3}), HasSubstr(stale_3v5));
    EXPECT_DEATH(ui.subtree(WidgetId{5, 3}), HasSubstr(stale_3v5));
}

// The first field of a ThemeId decides the message: the id of this Ui gives the advice about
// removal, another id the one about a foreign theme.
TEST(UiHandlesDeathTest, StaleThemeNamesOwnAndForeignHandles) {
    Ui ui{Fonts()};
    const ThemeId own{ui.id(), 0, 1};
    EXPECT_DEATH(ui.fail_stale_theme(own, "building a widget"),
                 HasSubstr("building a widget: " + to_string(own) +
                           " was removed (Ui::remove_theme): nothing can be built with it any "
                           "more. Check with Ui::scoped_theme before using an id that may be "
                           "stale."));
    const ThemeId foreign{ui.id() + 1000, 2, 3};
    EXPECT_DEATH(ui.fail_stale_theme(foreign, "building a widget"),
                 HasSubstr("building a widget: " + to_string(foreign) +
                           " is a theme of another Ui: a ThemeId is good only in the Ui whose "
                           "add_theme gave it"));
}

// Members are initialised in declaration order, and each panel needs the Ui and its parent's
// handle, so the order of these lines must stay. The children of the root are left, then right,
// and left has one leaf.
struct Tree {
    Ui ui{Fonts()};
    WidgetId root = add_panel(ui);
    WidgetId left = add_panel(ui, root);
    WidgetId left_leaf = add_panel(ui, left);
    WidgetId right = add_panel(ui, root);
};

// The first argument is the widget to start from, the second the ancestor looked for. A widget
// counts as its own ancestor.
TEST(UiTree, AncestorQueries) {
    Tree tree;
    EXPECT_TRUE(tree.ui.is_ancestor(tree.left, tree.left));
    EXPECT_TRUE(tree.ui.is_ancestor(tree.left_leaf, tree.root));
    EXPECT_TRUE(tree.ui.is_ancestor(tree.left, tree.root));
    EXPECT_FALSE(tree.ui.is_ancestor(tree.root, tree.left));
    EXPECT_FALSE(tree.ui.is_ancestor(tree.left_leaf, tree.right));
    // Equal handles are compared before anything is looked up.
    EXPECT_TRUE(tree.ui.is_ancestor(WidgetId{9, 40}, WidgetId{9, 40}));
    EXPECT_EQ(tree.ui.parent(tree.left), tree.root);
    EXPECT_EQ(tree.ui.parent(tree.root), std::nullopt);
}

// The starting widget comes first, and the whole branch under left is listed before right.
TEST(UiTree, SubtreeIsDepthFirstInChildOrder) {
    Tree tree;
    EXPECT_THAT(tree.ui.subtree(tree.root),
                ElementsAre(tree.root, tree.left, tree.left_leaf, tree.right));
    EXPECT_THAT(tree.ui.subtree(tree.right), ElementsAre(tree.right));
    EXPECT_THAT(tree.ui.children(tree.root), ElementsAre(tree.left, tree.right));
}

// The root passed in is live, so the walk has to check each child handle it meets; the message
// names the leaf.
TEST(UiTreeDeathTest, StaleChildMetOnTheWayStops) {
    Tree tree;
    const WidgetId leaf = tree.left_leaf;
    tree.ui.free_node(leaf);  // the parent's child list still names it
    EXPECT_DEATH(tree.ui.subtree(tree.root), HasSubstr(to_string(leaf) + " is not a widget"));
}

// One call per level would need 100,000 nested stack frames. With one child per widget, the
// deepest one must come last in the list.
TEST(UiTree, SubtreeOfADeepChainNeedsNoRecursion) {
    Ui ui{Fonts()};
    const WidgetId root = add_panel(ui);
    WidgetId at = root;
    for (int i = 0; i < 100'000; ++i)
        at = add_panel(ui, at);
    const std::vector<WidgetId> all = ui.subtree(root);
    ASSERT_EQ(all.size(), 100'001u);
    EXPECT_EQ(all.back(), at);
    EXPECT_TRUE(ui.is_ancestor(at, root));
}

// Factors are held between 0.25 and 8, so 0.1 and -3 become 0.25, while 10 and infinity become 8.
TEST(UiFrame, ScaleFactorIsClampedAndMarksTheFrame) {
    struct Case {
        float given;
        float stored;
    };
    for (const Case c : {Case{0.1f, 0.25f}, Case{10.0f, 8.0f}, Case{2.0f, 2.0f}, Case{0.25f, 0.25f},
                         Case{-3.0f, 0.25f}, Case{INFINITY, 8.0f}}) {
        Ui ui{Fonts()};
        // A new Ui starts with both flags set; without this reset the checks below would pass even
        // if the setter marked nothing.
        ui.frame_flags() = FrameFlags{false, false, false, false};
        ui.set_scale_factor(c.given);
        EXPECT_EQ(ui.scale_factor(), c.stored) << c.given;
        EXPECT_TRUE(ui.frame_flags().needs_frame);
        EXPECT_TRUE(ui.frame_flags().needs_layout);
    }
}

// NaN compares false with everything, so an ordinary clamp would hand it through. The factor is
// first set to 2 to tell keeping the previous value from falling back to the default 1. Layout is
// marked even though the factor stays.
TEST(UiFrame, NanScaleFactorKeepsThePreviousFactor) {
    Ui ui{Fonts()};
    ui.set_scale_factor(2.0f);
    ui.frame_flags() = FrameFlags{false, false, false, false};
    ui.set_scale_factor(NAN);
    EXPECT_EQ(ui.scale_factor(), 2.0f);
    EXPECT_TRUE(ui.frame_flags().needs_layout);
}

TEST(UiFontsDeathTest, LockingTwiceThroughTwoUisSharingFontsStops) {
    const Fonts fonts;
    Ui a{fonts};
    Ui b{fonts};
    EXPECT_TRUE(a.fonts().same_as(b.fonts()));
    // Both locks are taken inside the death statement, so they happen in the child process and the
    // test's own thread never holds one.
    EXPECT_DEATH(
        {
            auto first = a.lock_fonts();
            auto second = b.lock_fonts();
        },
        "the fonts were locked twice on one thread; drop a font system guard first");
}

// The first guard is still in scope when the second lock is taken, so only the explicit release
// lets it succeed. Otherwise the process would stop as in the test above.
TEST(UiFonts, ReleasedGuardLetsAnotherUiLock) {
    const Fonts fonts;
    Ui a{fonts};
    Ui b{fonts};
    auto first = a.lock_fonts();
    first.release();
    auto second = b.lock_fonts();
}

// The list names b before a, so the result is 22, 11, not the order in which the widgets were
// made.
TEST(UiTree, LayoutNodesFollowTheListOrder) {
    Ui ui{Fonts()};
    const WidgetId a = add_panel(ui);
    const WidgetId b = add_panel(ui);
    ui.node(a).layout_node = 11;
    ui.node(b).layout_node = 22;
    const std::vector<WidgetId> ids{b, a};
    EXPECT_THAT(ui.layout_nodes_of(ids), ElementsAre(22u, 11u));
}

// An empty theme id means no scoped theme applies, and the lookup then falls back to the theme of
// the Ui.
TEST(UiThemes, WidgetsWithoutAScopedThemeUseTheCurrentTheme) {
    Ui ui{Fonts()};
    const WidgetId root = add_panel(ui);
    const WidgetId child = add_panel(ui, root);
    EXPECT_EQ(ui.widget_theme_id(child), std::nullopt);
    EXPECT_EQ(ui.widget_theme(child), ui.theme());
    ui.inherit_theme(root);  // an empty theme table leaves every widget alone
    EXPECT_EQ(ui.widget_theme_id(child), std::nullopt);
}

// A weight counts as set in two ways: the explicit flag, even when the value is the usual 400, or
// a different value such as 700 without the flag.
TEST(UiThemes, TextStyleReportsWhetherTheWeightWasSet) {
    Ui ui{Fonts()};
    Style plain;
    Style flagged;
    flagged.explicit_flags = explicit_field::font_weight;
    Style bold;
    bold.font_weight = 700;
    bold.text_style = 3;
    const WidgetId a = ui.insert_node(testing::make_node({}, PanelContent{}, plain));
    const WidgetId b = ui.insert_node(testing::make_node({}, PanelContent{}, flagged));
    const WidgetId c = ui.insert_node(testing::make_node({}, PanelContent{}, bold));
    EXPECT_FALSE(ui.text_style(a).weight_set);
    EXPECT_TRUE(ui.text_style(b).weight_set);
    EXPECT_EQ(ui.text_style(b).font_weight, 400);
    EXPECT_TRUE(ui.text_style(c).weight_set);
    EXPECT_EQ(ui.text_style(c).text_style, 3);
}

TEST(UiServices, TheWindowHostCanReplaceTheClipboard) {
    Ui ui{Fonts()};
    auto replacement = std::make_unique<MemoryClipboard>();
    // The text goes in before the move, because the pointer is null once the Ui owns the
    // clipboard.
    replacement->set_text("from the host");
    ui.set_clipboard(std::move(replacement));
    EXPECT_EQ(ui.clipboard().text(), "from the host");
}

}  // namespace
}  // namespace vorla
