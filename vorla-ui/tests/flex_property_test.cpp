// The layout engine's caches never change a result: seeded random trees laid out fresh, at
// another size and back, after restyling and after dirty marking give the same boxes to the
// bit, and no tree gives a negative or non-finite size.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vorla-ui/tests/flex_fixture.hpp"

namespace vorla::flex {
namespace {

using fixture::WordMeasure;

// A small generator of our own, so a seed means the same tree everywhere.
struct Rng {
    // A state of zero would stay zero through the shifts and give only zeros. Seed 0 avoids that
    // because the constructor adds a nonzero constant.
    std::uint64_t state;
    explicit Rng(std::uint64_t seed)
        : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    std::uint32_t next() {
        // The three shift-and-xor steps are the whole state change. The multiplication below only
        // mixes the returned value and is not stored, and its upper 32 bits are the ones handed
        // out.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    // Takes exactly one draw whatever the percentage, so changing a percentage does not itself
    // shift the draws that follow.
    bool chance(int percent) { return below(100) < percent; }
    // Lengths with fractions, so that sums do not come out whole by luck.
    float amount(float most) {
        // Works in eighths, which a float holds exactly: amount(3) picks 0 to 23 and gives 0 to
        // 2.875, never 3 itself. most must be at least 0.125, or below would be asked for a number
        // under 0.
        return static_cast<float>(below(static_cast<int>(most * 8))) / 8.0f;
    }
};

// Odd values that must become auto or 0 without breaking the run.
float odd_value(Rng& r) {
    // Only the negative case takes a second draw. The default is finite, but close enough to the
    // largest float that adding it to itself overflows to infinity.
    switch (r.below(5)) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return -r.amount(50);
        default:
            return 3.0e38f;
    }
}

// One draw picks the kind, so the bands share the range 0 to 99. With auto_percent 50, 0 to 49 is
// auto, 50 to 85 pixels, 86 to 97 a percentage, and 98 and 99 an odd value. Without allow_auto the
// pixel band starts at 0 and auto_percent has no effect.
Length length(Rng& r, float most, int auto_percent, bool allow_auto = true) {
    const int pick = r.below(100);
    if (allow_auto && pick < auto_percent) return Length::automatic();
    if (pick > 97) return Length::px(odd_value(r));
    if (pick > 85) return Length::percent(r.amount(100));
    return Length::px(r.amount(most));
}

// Unset half of the time, so that the engine's own fallback for a missing alignment is tried as
// often as the keywords.
std::optional<Alignment> alignment(Rng& r) {
    if (r.chance(50)) return std::nullopt;
    static constexpr Align keywords[] = {
        Align::Start,     Align::End,          Align::FlexStart,   Align::FlexEnd,
        Align::SelfStart, Align::SelfEnd,      Align::Center,      Align::Baseline,
        Align::Stretch,   Align::SpaceBetween, Align::SpaceAround, Align::SpaceEvenly,
    };
    // The bound must match the length of keywords. Braces evaluate left to right, so the keyword
    // is drawn before the safety on every compiler.
    return Alignment{keywords[r.below(12)], r.chance(20) ? Safety::Safe : Safety::Unsafe};
}

// Gives 0 to 3 tracks, so an empty list is a normal outcome, and a track of 0 px, 0 percent or 0
// fr can come up too.
std::vector<Track> tracks(Rng& r) {
    std::vector<Track> t;
    const int count = r.below(4);
    for (int i = 0; i < count; ++i) {
        switch (r.below(4)) {
            case 0:
                t.push_back(Track::automatic());
                break;
            case 1:
                t.push_back(Track::px(r.amount(80)));
                break;
            case 2:
                t.push_back(Track::percent(r.amount(60)));
                break;
            default:
                t.push_back(Track::fr(r.amount(3)));
                break;
        }
    }
    return t;
}

// The order of the draws is part of what a seed means: adding, removing or moving one changes the
// rest of that tree and the trial built after it. container only allows Grid; it neither gives the
// node children nor prevents them.
Style random_style(Rng& r, bool container) {
    Style s;
    if (container && r.chance(20)) s.display = Display::Grid;
    // Comes after the grid choice and overrides it, so a hidden node draws no tracks below.
    if (r.chance(4)) s.display = Display::None;
    if (r.chance(10)) s.position = Position::Absolute;
    if (r.chance(15)) s.direction = Direction::Rtl;
    if (r.chance(50)) s.flex_direction = FlexDirection::Column;
    if (r.chance(30)) s.flex_wrap = FlexWrap::Wrap;
    if (r.chance(8)) s.overflow_x = Overflow::Hidden;
    if (r.chance(8)) s.overflow_y = Overflow::Scroll;
    // An absolute node has insets drawn every time and skips the chance draw by short circuit;
    // other nodes get insets in 5 of 100 cases.
    if (s.position == Position::Absolute || r.chance(5)) {
        s.inset = {length(r, 40, 50), length(r, 40, 50), length(r, 40, 50), length(r, 40, 50)};
    }
    s.size = {length(r, 120, 65), length(r, 120, 65)};
    if (r.chance(15)) s.min_size = {length(r, 80, 50), length(r, 80, 50)};
    if (r.chance(15)) s.max_size = {length(r, 150, 50), length(r, 150, 50)};
    if (r.chance(25))
        s.margin = {length(r, 12, 15), length(r, 12, 15), length(r, 12, 15), length(r, 12, 15)};
    // Padding, border and gap pass allow_auto as false, so unlike margins they are never auto,
    // though they can still be percentages or odd values.
    if (r.chance(25))
        s.padding = {length(r, 8, 0, false), length(r, 8, 0, false), length(r, 8, 0, false),
                     length(r, 8, 0, false)};
    if (r.chance(15))
        s.border = {length(r, 4, 0, false), length(r, 4, 0, false), length(r, 4, 0, false),
                    length(r, 4, 0, false)};
    if (r.chance(30)) s.gap = {length(r, 10, 0, false), length(r, 10, 0, false)};
    if (r.chance(30)) s.flex_basis = length(r, 100, 30);
    // One in twenty of the growth factors set is an odd value; the rest lie between 0 and 2.875,
    // so factors below 1 are tried as well.
    if (r.chance(40)) s.flex_grow = r.chance(5) ? odd_value(r) : r.amount(3);
    if (r.chance(30)) s.flex_shrink = r.chance(5) ? odd_value(r) : r.amount(3);
    s.align_items = alignment(r);
    s.align_self = alignment(r);
    s.align_content = alignment(r);
    s.justify_content = alignment(r);
    s.justify_items = alignment(r);
    s.justify_self = alignment(r);
    if (s.display == Display::Grid) {
        s.grid_columns = tracks(r);
        s.grid_rows = tracks(r);
    }
    // below(6) - 2 runs from -2 to 3, so zero and negative placements are covered. It is drawn for
    // nodes outside grids too.
    if (r.chance(25)) s.grid_column = static_cast<std::int16_t>(r.below(6) - 2);
    if (r.chance(25)) s.grid_row = static_cast<std::int16_t>(r.below(6) - 2);
    return s;
}

const char* const kWords[] = {"a", "bb", "ccc", "dddd", "eeeee", "ffffff", "ggggggggg"};

// Joins 0 to 6 words with single spaces. No words gives an empty text, which is a case worth
// laying out.
std::string random_text(Rng& r) {
    std::string t;
    const int words = r.below(7);
    for (int i = 0; i < words; ++i) {
        if (i) t += ' ';
        t += kWords[r.below(7)];
    }
    return t;
}

// A tree as data: each node's style, text (measured by leaves only) and parent, parents
// before their children.
struct Shape {
    // The three lists run in parallel: index i is the same node in each, and index 0 is the root.
    std::vector<Style> styles;
    std::vector<std::string> texts;
    std::vector<int> parents;  // -1 for the root
};

// A random tree of at most 30 nodes, four levels deep at most.
Shape random_shape(Rng& r) {
    Shape shape;
    std::vector<int> depth;
    // Keeps the lists and depth in step; every node must be added through here. The parent has to
    // exist already, because its depth is read.
    auto add = [&](int parent, bool container) {
        shape.styles.push_back(random_style(r, container));
        shape.texts.push_back(random_text(r));
        shape.parents.push_back(parent);
        depth.push_back(parent < 0 ? 0 : depth[static_cast<std::size_t>(parent)] + 1);
    };
    add(-1, true);
    // Between 1 and 30 nodes, counting the root added above, so a budget of 1 leaves the root
    // alone.
    const int budget = 1 + r.below(30);
    while (static_cast<int>(shape.styles.size()) < budget) {
        const int parent = r.below(static_cast<int>(shape.styles.size()));
        const int d = depth[static_cast<std::size_t>(parent)];
        // A parent at depth 3 is turned down and the loop draws again. It still ends, because the
        // root at depth 0 can always take another child. Nodes at depth 3 are never made grids, as
        // d is then 2.
        if (d < 3) add(parent, d < 2 && r.chance(50));
    }
    return shape;
}

// Turns a shape into a live tree with its own caches and text measurer. Building twice from one
// shape gives two independent trees whose nodes match index by index, which is what lets their
// boxes be compared.
struct Built {
    Tree tree;
    WordMeasure text;
    // nodes[i] is the node of index i in the shape, while leaves holds only childless nodes, in
    // the same order but with indices of its own.
    std::vector<NodeId> nodes;
    std::vector<NodeId> leaves;

    // Works in two passes: the first creates the nodes and collects each parent's children in
    // index order, the second attaches the finished lists. A failure is noted with EXPECT because
    // gtest's ASSERT macros return from the function and do not compile in a constructor.
    explicit Built(const Shape& shape) {
        std::vector<std::vector<NodeId>> kids(shape.styles.size());
        for (std::size_t i = 0; i < shape.styles.size(); ++i) {
            nodes.push_back(tree.new_leaf(shape.styles[i], text.add(shape.texts[i])));
            if (shape.parents[i] >= 0)
                kids[static_cast<std::size_t>(shape.parents[i])].push_back(nodes.back());
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (kids[i].empty())
                leaves.push_back(nodes[i]);
            else
                EXPECT_TRUE(tree.set_children(nodes[i], kids[i]));
        }
    }

    void run(float w, float h) {
        // ASSERT leaves only this function, so a failed layout is recorded and the caller carries
        // on. That is also why run returns void.
        ASSERT_TRUE(tree.compute_layout(nodes[0], w, h, MeasureRef(text)));
    }
};

// One trial: a tree laid out at a first size and a second one, a node restyled on the way
// and back, and the leaves to mark dirty.
struct Trial {
    Shape shape;
    float w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    // An index into both shape.styles and Built::nodes, so it must be below the number of nodes.
    std::size_t restyled = 0;
    // The style worn only in the middle of the restyling step, before the node's own style is put
    // back.
    Style other;
    std::vector<bool> dirty;  // by leaf
};

// The whole trial follows from the seed, so a reported seed is enough to rebuild it. Sizes run
// from 0 to 299.875, with zero included.
Trial random_trial(std::uint64_t seed) {
    Rng r(seed);
    Trial t;
    t.shape = random_shape(r);
    t.w1 = r.amount(300);
    t.h1 = r.amount(300);
    t.w2 = r.amount(300);
    t.h2 = r.amount(300);
    t.restyled = static_cast<std::size_t>(r.below(static_cast<int>(t.shape.styles.size())));
    // Passing true lets any node turn into a grid on the way, even one at the deepest level.
    t.other = random_style(r, true);
    // Draws one flag per node, which is always enough, as there are no more leaves than nodes.
    for (std::size_t i = 0; i < t.shape.styles.size(); ++i)
        t.dirty.push_back(r.chance(50));
    return t;
}

// Every result of every node as bits: rounded and unrounded boxes, border and padding.
std::vector<std::uint32_t> boxes(const Built& t) {
    // Each node adds 24 values: 12 rounded, then 12 unrounded. first_difference decodes positions
    // by this layout, so the two must change together. Comparing bits is stricter than comparing
    // floats: 0 and -0 differ, while a NaN equals an identical NaN.
    std::vector<std::uint32_t> bits;
    auto put = [&](const Layout& l) {
        for (float v :
             {l.x, l.y, l.width, l.height, l.border.left, l.border.right, l.border.top,
              l.border.bottom, l.padding.left, l.padding.right, l.padding.top, l.padding.bottom})
            bits.push_back(std::bit_cast<std::uint32_t>(v));
    };
    for (NodeId id : t.nodes) {
        put(*t.tree.layout(id));
        put(*t.tree.unrounded_layout(id));
    }
    return bits;
}

// Names the first box that differs: node, rounded or not, field.
std::string first_difference(const std::vector<std::uint32_t>& a,
                             const std::vector<std::uint32_t>& b) {
    // Must follow the order in which boxes puts the fields. The four sides of border and of
    // padding share one name.
    static const char* const fields[] = {"x",       "y",       "width",   "height",
                                         "border",  "border",  "border",  "border",
                                         "padding", "padding", "padding", "padding"};
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        // Index 27, for example, is node 27 / 24 = 1 and field 27 % 12 = 3; 27 % 24 = 3 is under
        // 12, so it reads "node 1 rounded height".
        const std::size_t node = i / 24, field = i % 12;
        return "node " + std::to_string(node) + (i % 24 < 12 ? " rounded " : " unrounded ") +
               fields[field] + ": " + std::to_string(std::bit_cast<float>(a[i])) + " vs " +
               std::to_string(std::bit_cast<float>(b[i]));
    }
    return "";
}

// Sizes are finite and never negative; places are finite.
std::string first_bad_box(const Built& t) {
    // The finiteness tests are needed beside the sign tests, since a NaN is not less than 0. A
    // negative x or y is allowed.
    for (std::size_t i = 0; i < t.nodes.size(); ++i)
        for (const Layout& l : {*t.tree.layout(t.nodes[i]), *t.tree.unrounded_layout(t.nodes[i])})
            if (!std::isfinite(l.x) || !std::isfinite(l.y) || !std::isfinite(l.width) ||
                !std::isfinite(l.height) || l.width < 0 || l.height < 0)
                return "node " + std::to_string(i) + ": " + std::to_string(l.x) + ", " +
                       std::to_string(l.y) + ", " + std::to_string(l.width) + " x " +
                       std::to_string(l.height);
    return "";
}

// Runs every check of a trial; answers the first failure, empty when all hold.
std::string check(const Trial& trial) {
    // This one tree goes through every step below without being rebuilt, so each run meets the
    // caches left by the ones before. The order of the steps is therefore part of the test.
    Built t(trial.shape);
    t.run(trial.w1, trial.h1);
    // The reference for all later steps, which each end at the first size with the original
    // styles.
    const auto first = boxes(t);
    if (auto bad = first_bad_box(t); !bad.empty()) return "fresh layout: " + bad;

    t.run(trial.w2, trial.h2);
    if (auto bad = first_bad_box(t); !bad.empty()) return "at another size: " + bad;
    // A new tree has nothing cached from the first size, so it shows what the second size should
    // give.
    Built fresh(trial.shape);
    fresh.run(trial.w2, trial.h2);
    if (auto d = first_difference(boxes(fresh), boxes(t)); !d.empty())
        return "at another size, against a fresh tree: " + d;

    t.run(trial.w1, trial.h1);
    if (auto d = first_difference(first, boxes(t)); !d.empty()) return "size restored: " + d;

    const NodeId restyled = t.nodes[trial.restyled];
    // Setting the style the node already has must leave the result as it was, whether or not the
    // engine drops its caches for it.
    EXPECT_TRUE(t.tree.set_style(restyled, trial.shape.styles[trial.restyled]));
    t.run(trial.w1, trial.h1);
    if (auto d = first_difference(first, boxes(t)); !d.empty()) return "same style again: " + d;

    EXPECT_TRUE(t.tree.set_style(restyled, trial.other));
    // Mixes the second width with the first height, so the other style usually fills the caches
    // under a size the earlier steps did not use. Its boxes are not compared; only the return to
    // the old style is.
    t.run(trial.w2, trial.h1);
    EXPECT_TRUE(t.tree.set_style(restyled, trial.shape.styles[trial.restyled]));
    t.run(trial.w1, trial.h1);
    if (auto d = first_difference(first, boxes(t)); !d.empty()) return "style restored: " + d;

    // dirty is read by position among the leaves, not by node index, and any flags beyond the last
    // leaf go unused.
    for (std::size_t i = 0; i < t.leaves.size() && i < trial.dirty.size(); ++i) {
        if (trial.dirty[i]) {
            EXPECT_TRUE(t.tree.mark_dirty(t.leaves[i]));
        }
    }
    t.run(trial.w1, trial.h1);
    if (auto d = first_difference(first, boxes(t)); !d.empty()) return "leaves dirty: " + d;
    return "";
}

constexpr std::uint64_t kSeeds = 2000;

TEST(FlexProperty, CachesNeverChangeTheBoxesOfRandomTrees) {
    int failures = 0;
    for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const std::string failure = check(random_trial(seed));
        if (failure.empty()) continue;
        // Does not stop the test, so one run can report several seeds. The count ends it after 20,
        // to keep a broad breakage readable.
        ADD_FAILURE() << "seed " << seed << ": " << failure;
        if (++failures == 20) break;
    }
}

// Trees that failed these checks once, cut down to what made them fail.
struct Spec {
    // An index into the same list, or -1 for the root, which must come first because Built lays
    // out node 0.
    int parent;
    Style style;
    const char* text = "";
};

// Makes a Trial by hand that check can run like a random one. Left at the defaults, restyling
// turns the root to a plain Style and back.
Trial trial_of(std::vector<Spec> specs, float w1, float h1, float w2, float h2,
               std::size_t restyled = 0, Style other = {}) {
    Trial t;
    for (const Spec& spec : specs) {
        t.shape.parents.push_back(spec.parent);
        t.shape.styles.push_back(spec.style);
        t.shape.texts.push_back(spec.text);
        // Marks every leaf dirty, the widest form of the last step of check.
        t.dirty.push_back(true);
    }
    t.w1 = w1;
    t.h1 = h1;
    t.w2 = w2;
    t.h2 = h2;
    t.restyled = restyled;
    t.other = other;
    return t;
}

Style column() {
    Style s;
    s.flex_direction = FlexDirection::Column;
    return s;
}

TEST(FlexProperty, TreesThatOnceFailed) {
    // Finite, so it is not filtered out the way infinity is, yet a sum of two such lengths
    // overflows.
    const float huge = 3.0e38f;
    std::vector<std::pair<const char*, Trial>> trials;
    {
        Style capped = column();
        capped.max_size.width = Length::px(67.875f);
        trials.emplace_back(
            "a capped column in a row, measured under max-content",
            trial_of({{-1, Style{}}, {0, capped}, {1, Style{}, "eeeee ccc a"}}, 110, 70, 270, 270));
    }
    trials.emplace_back("a column that cannot shrink below its min-content beside a text that can",
                        trial_of({{-1, Style{}},
                                  {0, Style{}, "ggggggggg ffffff a bb ffffff"},
                                  {0, column()},
                                  {2, Style{}, "ggggggggg"},
                                  {2, Style{}, "ccc ccc"}},
                                 250, 70, 10, 140));
    {
        // With both insets set and the width left auto, the box takes what remains of the root: 90
        // - 23.25 - 5.875 = 60.875 at the first width.
        Style absolute;
        absolute.position = Position::Absolute;
        absolute.inset.left = Length::px(23.25f);
        absolute.inset.right = Length::px(5.875f);
        trials.emplace_back(
            "an absolute box stretched by its insets",
            trial_of({{-1, Style{}}, {0, absolute}, {1, column()}, {2, Style{}, "ggggggggg ccc a"}},
                     90, 40, 210, 200));
    }
    {
        Style grid;
        grid.display = Display::Grid;
        grid.border = {Length::px(3.5f), Length::px(2), Length::px(1), Length::px(2.875f)};
        grid.align_content = Alignment{Align::End};
        Style boxed;
        boxed.border.left = Length::px(2.25f);
        boxed.border.top = Length::px(1);
        boxed.border.bottom = Length::percent(64.375f);
        trials.emplace_back(
            "a percentage border in a grid, whose height drifted by a bit",
            trial_of({{-1, grid}, {0, boxed}, {1, Style{}, "ggggggggg"}}, 200, 220, 80, 160));
    }
    {
        Style sized = column();
        sized.size.height = Length::px(41.625f);
        sized.align_self = Alignment{Align::SpaceEvenly};
        Style text;
        text.max_size.width = Length::px(48.25f);
        text.padding.bottom = Length::percent(6.625f);
        trials.emplace_back(
            "a capped text under columns",
            trial_of({{-1, column()}, {0, column()}, {1, sized}, {2, text, "bb ggggggggg bb"}}, 100,
                     100, 250, 240, 1));
    }
    {
        Style row;
        row.size.height = Length::px(85.125f);
        row.flex_shrink = 2.875f;
        Style wrapping;
        wrapping.flex_wrap = FlexWrap::Wrap;
        wrapping.size.height = Length::px(38.875f);
        Style wide;
        wide.size.width = Length::px(huge);
        // Replaces the style of row, node 1, for the middle step, which takes away its fixed
        // height and shrink factor as well as its direction.
        Style other = column();
        other.align_items = Alignment{Align::Baseline};
        other.align_self = Alignment{Align::Start};
        trials.emplace_back("a huge width in a wrapping row, restyled and back",
                            trial_of({{-1, Style{}}, {0, row}, {1, wrapping}, {2, wide}, {2, {}}},
                                     110, 30, 120, 300, 1, other));
    }
    {
        Style outer = column();
        outer.flex_basis = Length::px(86.625f);
        Style inner = column();
        inner.max_size.width = Length::px(21.75f);
        inner.flex_basis = Length::percent(22.375f);
        inner.align_self = Alignment{Align::Center};
        trials.emplace_back(
            "a capped, centred column with a percentage basis",
            trial_of({{-1, Style{}}, {0, outer}, {1, inner}, {2, Style{}, "dddd bb"}}, 130, 140,
                     240, 20));
    }
    {
        Style row;
        row.size.width = Length::px(51.75f);
        Style text;
        text.size.width = Length::px(26.625f);
        // In the row the basis takes the place of the width: the text starts at 0.625 and grows by
        // the free 51.125 to fill 51.75. As a grid item its width of 26.625 counts instead, so a
        // measurement from one must not serve the other.
        text.flex_basis = Length::px(0.625f);
        text.flex_grow = 2.625f;
        Style grid;
        grid.display = Display::Grid;
        trials.emplace_back(
            "a sized text that grows, measured at its own width while its row was a grid",
            trial_of({{-1, column()}, {0, row}, {1, text, "a bb eeeee"}}, 120, 130, 280, 20, 1,
                     grid));
    }
    {
        Style wrapping;
        wrapping.flex_wrap = FlexWrap::Wrap;
        Style tall;
        tall.min_size.height = Length::percent(68.5f);
        Style far;
        far.margin.bottom = Length::px(huge);
        trials.emplace_back(
            "a huge margin",
            trial_of({{-1, Style{}}, {0, wrapping}, {1, Style{}}, {2, tall}, {2, far}}, 10, 210,
                     180, 160));
    }
    {
        Style gapped;
        gapped.gap.width = Length::percent(93.75f);
        gapped.justify_content = Alignment{Align::SelfEnd};
        Style wide;
        wide.size.width = Length::px(huge);
        trials.emplace_back(
            "a huge width beside a percentage gap",
            trial_of({{-1, Style{}}, {0, gapped}, {1, Style{}}, {2, wide}}, 20, 110, 90, 300));
    }
    {
        Style wide;
        wide.size.width = Length::px(huge);
        Style padded;
        padded.padding.right = Length::percent(18.375f);
        // Node 1, the huge one, is also the one restyled, so its width disappears and comes back
        // while its child's padding is a percentage.
        trials.emplace_back(
            "a percentage of a huge width",
            trial_of({{-1, Style{}}, {0, wide}, {1, padded}}, 130, 160, 170, 30, 1));
    }
    // An empty answer from check means success; on failure the message shows the step and box
    // beside the name. Later trials still run.
    for (const auto& [name, trial] : trials)
        EXPECT_EQ(check(trial), "") << name;
}

}  // namespace
}  // namespace vorla::flex
