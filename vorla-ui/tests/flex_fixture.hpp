/*
 * Builds small layout trees in a few lines and checks the boxes that come out of them. Styles are
 * chained together and handed to the fixture's node helpers, which need the children's ids first,
 * so a tree is built from its leaves up. A run lays it out from the root with one of two measures,
 * and boxes are read back by id and compared with a tolerance. Leaf and measure must match: one
 * reads the context as a character count, the other as an index.
 */
#pragma once
// Small builders for layout tests: styles by chained setters and a text-like measure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/flex/tree.hpp"

namespace vorla::flex::fixture {

inline Length px(float v) {
    return Length::px(v);
}
inline Length pct(float v) {
    return Length::percent(v);
}

// Each setter writes into `s` and returns the same builder, so the last call on a field wins.
// Fields without a setter, such as the border, are set on a Style copied from it.
struct S {
    Style s;
    S& row() {
        s.flex_direction = FlexDirection::Row;
        return *this;
    }
    S& column() {
        s.flex_direction = FlexDirection::Column;
        return *this;
    }
    S& wrap() {
        s.flex_wrap = FlexWrap::Wrap;
        return *this;
    }
    S& rtl() {
        s.direction = Direction::Rtl;
        return *this;
    }
    S& grid() {
        s.display = Display::Grid;
        return *this;
    }
    S& none() {
        s.display = Display::None;
        return *this;
    }
    S& absolute() {
        s.position = Position::Absolute;
        return *this;
    }
    S& w(Length l) {
        s.size.width = l;
        return *this;
    }
    S& h(Length l) {
        s.size.height = l;
        return *this;
    }
    S& w(float v) { return w(px(v)); }
    S& h(float v) { return h(px(v)); }
    S& size(float a, float b) { return w(a).h(b); }
    S& min_w(Length l) {
        s.min_size.width = l;
        return *this;
    }
    S& max_w(Length l) {
        s.max_size.width = l;
        return *this;
    }
    S& basis(float v) {
        s.flex_basis = px(v);
        return *this;
    }
    S& grow(float v) {
        s.flex_grow = v;
        return *this;
    }
    S& shrink(float v) {
        s.flex_shrink = v;
        return *this;
    }
    S& gap(float col, float row) {
        s.gap = {px(col), px(row)};
        return *this;
    }
    // Sides go left, right, top, bottom, here and in margin and inset, not clockwise as in CSS.
    S& padding(float l, float r, float t, float b) {
        s.padding = {px(l), px(r), px(t), px(b)};
        return *this;
    }
    S& margin(Length l, Length r, Length t, Length b) {
        s.margin = {l, r, t, b};
        return *this;
    }
    S& inset(Length l, Length r, Length t, Length b) {
        s.inset = {l, r, t, b};
        return *this;
    }
    S& items(Align a, Safety safe = Safety::Unsafe) {
        s.align_items = Alignment{a, safe};
        return *this;
    }
    S& self(Align a, Safety safe = Safety::Unsafe) {
        s.align_self = Alignment{a, safe};
        return *this;
    }
    S& content(Align a, Safety safe = Safety::Unsafe) {
        s.align_content = Alignment{a, safe};
        return *this;
    }
    S& justify(Align a, Safety safe = Safety::Unsafe) {
        s.justify_content = Alignment{a, safe};
        return *this;
    }
    S& scroll_y() {
        s.overflow_y = Overflow::Scroll;
        return *this;
    }
    // The reference points into the builder, so from a temporary it lasts until the end of the
    // full expression; copy it into a Style to keep it.
    operator const Style&() const { return s; }  // NOLINT: builders stand in for styles
};

// A text of `context` characters, 10 px wide each, in lines 20 px high that break
// between any two characters.
struct TextMeasure {
    int calls = 0;
    int min_content_calls = 0;
    // Ten characters at a definite width of 50 go 5 to a line: 2 lines, 50 x 40. Without a limit
    // they stay on one line, 100 x 20.
    Size operator()(std::uint64_t context, AvailableSpace w, AvailableSpace) {
        ++calls;
        const float chars = static_cast<float>(context);
        float per_line = chars;
        if (w.kind == SpaceKind::MinContent) {
            ++min_content_calls;
            per_line = 1.0f;
        } else if (w.kind == SpaceKind::Definite) {
            // At least one character a line, so a width below 10 cannot lead to a division by
            // zero.
            per_line = std::max(1.0f, std::floor(w.value / 10.0f));
        }
        // On an unlimited line an empty text has per_line 0, and 0 / 0 would be NaN.
        if (chars == 0.0f) return {0.0f, 0.0f};
        const float lines = std::ceil(chars / per_line);
        return {std::min(chars, per_line) * 10.0f, lines * 20.0f};
    }
};

// Texts of words, 7 px a character and 16 px a line, broken greedily at spaces; a word
// wider than the room overflows its line. The context is an index into `texts`.
struct WordMeasure {
    std::vector<std::string> texts;
    int calls = 0;

    std::uint64_t add(std::string text) {
        texts.push_back(std::move(text));
        return texts.size() - 1;
    }
    Size operator()(std::uint64_t context, AvailableSpace w, AvailableSpace) {
        ++calls;
        const std::string_view t = texts[context];
        // Min-content is a room of 0, which puts each word on its own line; the large value stands
        // for no limit yet stays finite.
        const float room = w.kind == SpaceKind::Definite     ? w.value
                           : w.kind == SpaceKind::MinContent ? 0.0f
                                                             : 3.0e38f;
        float widest = 0.0f, line = 0.0f;
        int lines = 0;
        for (std::size_t at = 0; at < t.size();) {
            std::size_t end = t.find(' ', at);
            if (end == std::string_view::npos) end = t.size();
            const float word = 7.0f * static_cast<float>(end - at);
            // The first word opens a line unchecked. A later one needs its space too: `cd` after
            // `ab` takes 14 + 7 + 14 = 35.
            if (lines > 0 && line + 7.0f + word <= room) {
                line += 7.0f + word;
            } else {
                ++lines;
                line = word;
            }
            widest = std::max(widest, line);
            at = end + 1;
        }
        return {widest, 16.0f * static_cast<float>(lines)};
    }
};

struct LayoutFixture : ::testing::Test {
    Tree tree;
    TextMeasure text;

    NodeId node(const Style& style, std::initializer_list<NodeId> kids = {},
                std::uint64_t context = 0) {
        const NodeId id = tree.new_leaf(style, context);
        if (kids.size() > 0) {
            // EXPECT, because ASSERT returns no value and cannot be used in a function that
            // returns an id.
            EXPECT_TRUE(tree.set_children(id, std::span<const NodeId>(kids.begin(), kids.size())));
        }
        return id;
    }
    NodeId text_leaf(const Style& style, int chars) { return node(style, {}, chars); }

    // A failed ASSERT leaves just this helper; the test itself goes on to its box checks.
    void run(NodeId root, float w, float h) {
        ASSERT_TRUE(tree.compute_layout(root, w, h, MeasureRef(text)));
    }

    // Leaves of words, laid out with `words` in place of `text`.
    WordMeasure words;
    // Lay these out with run_words: run would take the index for a character count.
    NodeId words_leaf(const Style& style, std::string t) {
        return node(style, {}, words.add(std::move(t)));
    }
    void run_words(NodeId root, float w, float h) {
        ASSERT_TRUE(tree.compute_layout(root, w, h, MeasureRef(words)));
    }
    Layout at(NodeId id) const { return *tree.unrounded_layout(id); }
};

// The tolerance lets thirds be written with three decimals, as in 33.333.
inline void expect_box(const Layout& l, float x, float y, float w, float h) {
    EXPECT_NEAR(l.x, x, 0.01f) << "x";
    EXPECT_NEAR(l.y, y, 0.01f) << "y";
    EXPECT_NEAR(l.width, w, 0.01f) << "width";
    EXPECT_NEAR(l.height, h, 0.01f) << "height";
}

}  // namespace vorla::flex::fixture
