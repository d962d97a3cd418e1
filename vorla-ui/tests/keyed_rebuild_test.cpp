/*
 * Builds small widget trees, rebuilds them and compares widget ids to see which old widgets were
 * taken over and which are gone. A key set just before a widget is built belongs to that widget; a
 * keyed widget is matched to an old child of the same parent by kind and key, an unkeyed one by
 * its position among the unkeyed. Old children of re-used widgets that nothing took are removed
 * when the rebuild ends. Several tests also read the layout tree, which has to list its nodes in
 * the same order as the widget children. The death tests cover misuse of the key and rebuild
 * calls, which stops the program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Reads the child order from the layout tree itself and maps each layout node back to its widget,
// so a test can notice when the two trees drift apart.
std::vector<WidgetId> layout_children(Ui& ui, WidgetId parent) {
    std::vector<WidgetId> out;
    for (const flex::NodeId child : UiInternal::layout_tree(ui).children(ui.node(parent).layout_node))
        out.push_back(UiInternal::layout_tree(ui).widget(LayoutTree::handle(child)));
    return out;
}

// Rows under the root: a label per text, keyed by its text when `keyed`.
std::vector<WidgetId> build_rows(Ui& ui, const std::vector<std::string>& texts, bool keyed) {
    std::vector<WidgetId> rows;
    // On a second call the unkeyed root is matched to the old one, which makes the old rows
    // candidates for the new ones.
    ui.rebuild([&](Ui& u) {
        const WidgetId root = u.set_root(Style{});
        for (const std::string& text : texts) {
            // The key has to come after set_root and directly before the label, since the next
            // widget built takes it.
            if (keyed) u.key(text);
            rows.push_back(u.label(root, text, Style{}));
        }
    });
    return rows;
}

// The first row of the second build has key "c" and so takes rows[2], and the last takes rows[0].
// Ids follow the keys, while both child lists must follow the new build order. The count of 4 is
// the root and three rows, so no duplicates were left behind.
TEST(KeyedRebuild, KeyedRowsRebuiltInReverseKeepTheirIds) {
    Ui ui{Fonts()};
    const std::vector<WidgetId> rows = build_rows(ui, {"a", "b", "c"}, true);
    const std::vector<WidgetId> reversed = build_rows(ui, {"c", "b", "a"}, true);
    EXPECT_THAT(reversed, ElementsAre(rows[2], rows[1], rows[0]));
    const WidgetId root = *ui.root();
    EXPECT_THAT(ui.children(root), ElementsAreArray(reversed));
    EXPECT_THAT(layout_children(ui, root), ElementsAreArray(reversed));
    EXPECT_EQ(ui.live_widgets(), 4u);
}

// Without keys, the new "b" takes the place and id of the old "a", whose text is overwritten. The
// third old row finds no successor and goes, although it was the one showing "c".
TEST(KeyedRebuild, UnkeyedRowsMatchByPosition) {
    Ui ui{Fonts()};
    const std::vector<WidgetId> rows = build_rows(ui, {"a", "b", "c"}, false);
    const std::vector<WidgetId> rebuilt = build_rows(ui, {"b", "c"}, false);
    EXPECT_THAT(rebuilt, ElementsAre(rows[0], rows[1]));
    EXPECT_FALSE(ui.contains(rows[2]));
    EXPECT_EQ(ui.text(rows[0]), "b");
    EXPECT_THAT(ui.children(*ui.root()), ElementsAreArray(rebuilt));
    EXPECT_THAT(layout_children(ui, *ui.root()), ElementsAreArray(rebuilt));
}

// What the old children under the root were and what the rebuild builds, by kind and key;
// which old child each new one takes (-1: made new), and which old ones survive.
struct MatchCase {
    const char* name;
    std::vector<std::pair<WidgetKindTag, const char*>> before;  // a key, or null
    std::vector<std::pair<WidgetKindTag, const char*>> after;
    // One entry for each widget in after, holding an index into before.
    std::vector<int> taken;
};

// A null key leaves the widget unkeyed. Kinds other than button are built as a label, so a new
// kind in the table needs a branch here.
WidgetId build(Ui& ui, WidgetId root, WidgetKindTag kind, const char* key) {
    if (key) ui.key(std::string_view(key));
    if (kind == WidgetKindTag::button) return ui.add(root, ButtonContent{"b"}, Style{});
    return ui.label(root, "l", Style{});
}

TEST(KeyedRebuild, MatchingByKeyAndPosition) {
    using K = WidgetKindTag;
    // In the case where positions are left alone, the keyed label takes old child 1, and the two
    // unkeyed ones count only unkeyed old children, which are 0 and 2. If keyed widgets used up
    // positions, the second new label would not get old child 0.
    const MatchCase cases[] = {
        {"a label where a button was is new", {{K::button, nullptr}}, {{K::label, nullptr}}, {-1}},
        {"a key passes over an old widget of another kind",
         {{K::label, "k"}, {K::button, "k"}},
         {{K::button, "k"}},
         {1}},
        {"of two old widgets with one key the first is taken",
         {{K::label, "k"}, {K::label, "k"}},
         {{K::label, "k"}},
         {0}},
        {"three rebuilt with a key two old ones have",
         {{K::label, "k"}, {K::label, "k"}},
         {{K::label, "k"}, {K::label, "k"}, {K::label, "k"}},
         {0, 1, -1}},
        {"keyed builds leave the positions alone",
         {{K::label, nullptr}, {K::label, "k"}, {K::label, nullptr}},
         {{K::label, "k"}, {K::label, nullptr}, {K::label, nullptr}},
         {1, 0, 2}},
        {"an unkeyed build never takes a keyed widget",
         {{K::label, "k"}},
         {{K::label, nullptr}},
         {-1}},
    };
    for (const MatchCase& c : cases) {
        Ui ui{Fonts()};
        std::vector<WidgetId> old;
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(Style{});
            for (const auto& [kind, key] : c.before)
                old.push_back(build(u, root, kind, key));
        });
        std::vector<WidgetId> now;
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(Style{});
            for (const auto& [kind, key] : c.after)
                now.push_back(build(u, root, kind, key));
        });
        // Starts out false for every old child, so one that no new widget claims is expected to be
        // gone.
        std::vector<bool> survives(old.size(), false);
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (c.taken[i] < 0) {
                // A widget made new must differ from all old ids, including those of old children
                // removed by this rebuild.
                EXPECT_EQ(std::find(old.begin(), old.end(), now[i]), old.end()) << c.name;
            } else {
                EXPECT_EQ(now[i], old[c.taken[i]]) << c.name;
                survives[c.taken[i]] = true;
            }
        }
        for (std::size_t i = 0; i < old.size(); ++i)
            EXPECT_EQ(ui.contains(old[i]), survives[i]) << c.name << ", old child " << i;
        // The children must stand in the order they were built in, whether they were taken over or
        // made new.
        EXPECT_THAT(ui.children(*ui.root()), ElementsAreArray(now)) << c.name;
    }
}

TEST(KeyedRebuild, UnderAParentNewInThisRebuildEverythingIsNew) {
    Ui ui{Fonts()};
    WidgetId old_label;
    ui.rebuild([&](Ui& u) {
        const WidgetId root = u.set_root(Style{});
        const WidgetId panel = u.key("first").panel(root, Style{});
        old_label = u.label(panel, "x", Style{});
    });
    WidgetId new_label;
    ui.rebuild([&](Ui& u) {
        const WidgetId root = u.set_root(Style{});
        // The changed key makes the panel a new widget. Its label has the same kind, text and
        // position as before, but the old one lived under another parent and is not considered.
        const WidgetId panel = u.key("second").panel(root, Style{});
        new_label = u.label(panel, "x", Style{});
    });
    EXPECT_NE(new_label, old_label);
    EXPECT_FALSE(ui.contains(old_label));
    // Root, new panel and new label; the old panel has gone together with its label.
    EXPECT_EQ(ui.live_widgets(), 3u);
}

// The second rebuild opens the popup before the plain panel, the reverse of the first. Both are
// unkeyed, so they keep their ids only because popups and plain children are counted separately.
TEST(KeyedRebuild, PopupsAndPlainChildrenCountPositionsApart) {
    Ui ui{Fonts()};
    WidgetId label, popup;
    ui.rebuild([&](Ui& u) {
        const WidgetId root = u.set_root(Style{});
        label = u.panel(root, Style{});
        popup = u.popup_at(0, 0, Style{});
    });
    EXPECT_THAT(ui.open_popups(), ElementsAre(popup));
    WidgetId popup_again, label_again;
    ui.rebuild([&](Ui& u) {
        u.set_root(Style{});
        popup_again = u.popup_at(0, 0, Style{});
        label_again = u.panel(*u.root(), Style{});
    });
    EXPECT_EQ(popup_again, popup);
    EXPECT_EQ(label_again, label);
    // The popup is a child of the root as well, and the list follows the new build order.
    EXPECT_THAT(ui.children(*ui.root()), ElementsAre(popup, label));

    // A popup that is not opened again goes, and leaves the open popups.
    ui.rebuild([&](Ui& u) { u.panel(u.set_root(Style{}), Style{}); });
    EXPECT_FALSE(ui.contains(popup));
    EXPECT_TRUE(ui.open_popups().empty());
    EXPECT_TRUE(ui.contains(label));
}

TEST(KeyedRebuild, TheRootStaysUnlessANewOneIsBuilt) {
    Ui ui{Fonts()};
    WidgetId root, kept, built;
    ui.rebuild([&](Ui& u) {
        root = u.set_root(Style{});
        const WidgetId panel = u.panel(root, Style{});
        kept = u.label(panel, "kept", Style{});
    });
    // The view builds a widget under the old root without building the root itself: only
    // children of re-used widgets are pruned, so everything stays.
    ui.rebuild([&](Ui& u) { built = u.label(root, "extra", Style{}); });
    EXPECT_EQ(ui.root(), root);
    EXPECT_TRUE(ui.contains(kept));
    EXPECT_TRUE(ui.contains(built));
    // Root, panel, the kept label and the extra one.
    EXPECT_EQ(ui.live_widgets(), 4u);

    // A root with a key the old root lacks is new; the old one goes with its subtree.
    WidgetId new_root;
    ui.rebuild([&](Ui& u) { new_root = u.key("other").set_root(Style{}); });
    EXPECT_NE(new_root, root);
    EXPECT_EQ(ui.root(), new_root);
    EXPECT_FALSE(ui.contains(root));
    EXPECT_FALSE(ui.contains(kept));
    EXPECT_EQ(ui.live_widgets(), 1u);
}

// Matching happens only inside a rebuild. Here the second set_root makes a new widget, although
// kind and style are the same, and removes the old root with its child.
TEST(KeyedRebuild, OutsideARebuildANewRootReplacesTheOld) {
    Ui ui{Fonts()};
    const WidgetId old_root = ui.set_root(Style{});
    const WidgetId child = ui.panel(old_root, Style{});
    const WidgetId new_root = ui.set_root(Style{});
    EXPECT_FALSE(ui.contains(old_root));
    EXPECT_FALSE(ui.contains(child));
    EXPECT_EQ(ui.root(), new_root);
}

TEST(KeyedRebuildDeathTest, ViewMistakesStop) {
    Ui ui{Fonts()};
    // EXPECT_DEATH runs its statement in a child process, so the Ui of the test itself is not
    // touched and can serve the next check.
    EXPECT_DEATH(ui.rebuild([](Ui& u) { u.key(1u).key(2u); }),
                 HasSubstr("Ui::key called again before a widget took the previous key"));
    // The root is built before the key is set, so it cannot take the key, and nothing after it
    // does.
    EXPECT_DEATH(ui.rebuild([](Ui& u) {
        u.set_root(Style{});
        u.key("late");
    }),
                 HasSubstr("Ui::key was called at the end of the rebuild, with no widget built "
                           "after it"));
    EXPECT_DEATH(ui.rebuild([](Ui& u) { u.rebuild([](Ui&) {}); }),
                 HasSubstr("a rebuild cannot start inside another"));
}

TEST(KeyedRebuildDeathTest, AWidgetRemovedMidRebuildStopsMatching) {
    Ui ui{Fonts()};
    const std::vector<WidgetId> rows = build_rows(ui, {"a", "b"}, false);
    EXPECT_DEATH(ui.rebuild([&](Ui& u) {
        const WidgetId root = u.set_root(Style{});
        u.label(root, "a", Style{});
        // The second label would be matched by position to rows[1], which has just been removed.
        // The rebuild must stop there and not hand out a dead id.
        u.remove(rows[1]);
        u.label(root, "b", Style{});
    }),
                 HasSubstr("is not a widget of this Ui"));
}

}  // namespace
}  // namespace vorla
