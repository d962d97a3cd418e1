#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {
namespace {

using text::LayoutRun;
using text::TextBuffer;

// Built-in fonts only: no system font can change the results.
class TextLayout : public ::testing::Test {
  protected:
    TextLayout() : fonts_(Fonts::with_builtin_fonts()), guard_(fonts_.lock()) {}

    FontContent& content() { return guard_.content(); }

    std::vector<LayoutRun> lay_out(TextBuffer& buffer, std::string_view text, FontRef font = {}) {
        buffer.set_text(text, Fonts::resolve_family(font, content()));
        buffer.shape_until_done(content().font_system);
        return rows(buffer);
    }

    static std::vector<LayoutRun> rows(const TextBuffer& buffer) {
        std::vector<LayoutRun> out;
        auto runs = buffer.layout_runs();
        while (auto run = runs.next())
            out.push_back(*run);
        return out;
    }

    static std::string row_text(const LayoutRun& row) {
        std::uint32_t start = ~0u, end = 0;
        for (auto& glyph : row.glyphs) {
            start = std::min(start, glyph.start);
            end = std::max(end, glyph.end);
        }
        return start > end ? "" : std::string(row.text.substr(start, end - start));
    }

    Fonts fonts_;
    FontSystemGuard guard_;
};

TEST_F(TextLayout, MixedDirectionsGiveRunsInVisualOrderWithByteClusters) {
    TextBuffer buffer({16, 20});
    auto laid = lay_out(buffer, "abc \u05D0\u05D1\u05D2");
    ASSERT_EQ(laid.size(), 1u);
    const LayoutRun& row = laid[0];
    EXPECT_FALSE(row.rtl);
    ASSERT_EQ(row.runs.size(), 2u);
    EXPECT_EQ(row.runs[0].level, 0);
    EXPECT_EQ(row.runs[0].start, 0u);
    EXPECT_EQ(row.runs[0].end, 4u);
    EXPECT_EQ(row.runs[1].level, 1);
    EXPECT_EQ(row.runs[1].start, 4u);
    EXPECT_EQ(row.runs[1].end, 10u);
    EXPECT_FLOAT_EQ(row.runs[1].x, row.runs[0].x + row.runs[0].width);
    // Hebrew glyphs run right to left: the last letter comes first on screen.
    ASSERT_EQ(row.glyphs.size(), 7u);
    std::vector<std::uint32_t> starts;
    for (auto& glyph : row.glyphs)
        starts.push_back(glyph.start);
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, 1, 2, 3, 8, 6, 4}));
    EXPECT_EQ(row.glyphs[4].end, 10u);
    for (auto& glyph : row.glyphs)
        EXPECT_NE(glyph.glyph_id, 0u);
}

TEST_F(TextLayout, RightToLeftParagraphsAreRightAlignedAndKeepTheirLevel) {
    TextBuffer buffer({16, 20});
    buffer.set_size(300.0f);
    auto laid = lay_out(buffer, "\u05D0\u05D1 abc");
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_TRUE(laid[0].rtl);
    ASSERT_EQ(laid[0].runs.size(), 2u);  // the Latin word sits at level 2 inside level 1
    EXPECT_EQ(laid[0].runs[0].level, 2);
    EXPECT_EQ(laid[0].runs[0].start, 5u);
    EXPECT_EQ(laid[0].runs[0].end, 8u);
    EXPECT_EQ(laid[0].runs[1].level, 1);
    EXPECT_EQ(laid[0].runs[1].start, 0u);
    EXPECT_EQ(laid[0].runs[1].end, 5u);
    float right = laid[0].runs.back().x + laid[0].runs.back().width;
    EXPECT_NEAR(right, 300.0f, 0.01f);
}

TEST_F(TextLayout, ArabicIsShapedWithJoining) {
    TextBuffer isolated({16, 20}), joined({16, 20});
    auto alone = lay_out(isolated, "\u0628");
    auto word = lay_out(joined, "\u0628\u0628\u0628");
    ASSERT_EQ(word[0].glyphs.size(), 3u);
    EXPECT_TRUE(word[0].rtl);
    std::set<std::uint32_t> forms;
    for (auto& glyph : word[0].glyphs) {
        EXPECT_NE(glyph.glyph_id, alone[0].glyphs[0].glyph_id);
        forms.insert(glyph.glyph_id);
    }
    EXPECT_EQ(forms.size(), 3u);  // initial, medial and final forms
    // Visual order: the first letter (its initial form) is on the right.
    EXPECT_EQ(word[0].glyphs.back().start, 0u);
}

TEST_F(TextLayout, WrappingFollowsLineBreakOpportunities) {
    TextBuffer probe({16, 20});
    float hello = lay_out(probe, "hello")[0].line_w;
    float hello_world = lay_out(probe, "hello world")[0].line_w;

    TextBuffer buffer({16, 20});
    buffer.set_size(hello_world + 1);
    auto laid = lay_out(buffer, "hello world again");
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(row_text(laid[0]), "hello world ");
    EXPECT_EQ(row_text(laid[1]), "again");
    EXPECT_NEAR(laid[0].line_w, hello_world, 0.01f);  // trailing space hangs
    EXPECT_FLOAT_EQ(laid[1].line_top, laid[0].line_top + 20);

    // A break after a hyphen but none inside a word; a word wider than the row is cut
    // between clusters.
    buffer.set_size(lay_out(probe, "hello-world")[0].line_w - 1);
    laid = lay_out(buffer, "hello-world");
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(row_text(laid[0]), "hello-");
    EXPECT_EQ(row_text(laid[1]), "world");
    buffer.set_size(hello / 2);
    laid = lay_out(buffer, "hello");
    ASSERT_GE(laid.size(), 2u);
    std::string joined;
    for (auto& row : laid) {
        EXPECT_LE(row.line_w, hello / 2 + 0.01f);
        joined += row_text(row);
    }
    EXPECT_EQ(joined, "hello");

    // A line separator inside a paragraph is a mandatory break.
    buffer.set_size(std::nullopt);
    laid = lay_out(buffer, "one\u2028two");
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0].line_i, 0u);
    EXPECT_EQ(laid[1].line_i, 0u);
    EXPECT_EQ(row_text(laid[1]), "two");
}

TEST_F(TextLayout, ParagraphsAndEmptyLines) {
    TextBuffer buffer({16, 20});
    auto laid = lay_out(buffer, "a\n\r\nb\r");
    ASSERT_EQ(laid.size(), 4u);
    EXPECT_EQ(buffer.lines()[1].ending(), text::LineEnding::CrLf);
    EXPECT_TRUE(laid[1].glyphs.empty());
    EXPECT_TRUE(laid[3].glyphs.empty());
    EXPECT_FLOAT_EQ(laid[3].line_top, 60);
    EXPECT_GT(laid[1].line_y, laid[1].line_top);
    EXPECT_EQ(laid[1].cursor_x(0), 0.0f);
    EXPECT_EQ(laid[1].hit_index(50), 0u);

    laid = lay_out(buffer, "");
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_TRUE(laid[0].glyphs.empty());
}

TEST_F(TextLayout, OnlyEditedParagraphsAreShapedAgain) {
    TextBuffer buffer({16, 20});
    buffer.set_size(200.0f);
    lay_out(buffer, "one\ntwo\nthree");
    text::AttrsList attrs = buffer.lines()[1].attrs();
    EXPECT_TRUE(buffer.lines()[1].set_text("two edited", text::LineEnding::Lf, attrs));
    EXPECT_EQ(buffer.shape_until_done(content().font_system), 1u);
    EXPECT_EQ(row_text(rows(buffer)[1]), "two edited");
    EXPECT_FALSE(buffer.lines()[1].set_text("two edited", text::LineEnding::Lf, attrs));
    buffer.set_size(100.0f);  // a new width lays out again without shaping
    EXPECT_EQ(buffer.shape_until_done(content().font_system), 0u);
    EXPECT_TRUE(buffer.lines()[0].layout());
}

TEST_F(TextLayout, HighlightAcrossADirectionChangeGivesTwoSpans) {
    TextBuffer buffer({16, 20});
    auto laid = lay_out(buffer, "abc \u05D0\u05D1\u05D2");
    const LayoutRun& row = laid[0];
    // "bc " and the first two Hebrew letters: the third letter sits between them on screen.
    auto spans = row.highlight({0, 1}, {0, 8});
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_FLOAT_EQ(spans[0].first, row.glyphs[1].x);
    EXPECT_NEAR(spans[0].first + spans[0].second, row.glyphs[4].x, 0.01f);
    EXPECT_NEAR(spans[1].first, row.glyphs[5].x, 0.01f);
    EXPECT_NEAR(spans[1].first + spans[1].second, row.glyphs[6].x + row.glyphs[6].w, 0.01f);
    // A range of one direction is one span; rows outside the cursors' lines give none.
    EXPECT_EQ(row.highlight({0, 0}, {0, 4}).size(), 1u);
    EXPECT_EQ(row.highlight({0, 8}, {0, 1}).size(), 2u);  // cursors in either order
    EXPECT_TRUE(row.highlight({1, 0}, {2, 0}).empty());
    EXPECT_EQ(row.highlight({0, 5}, {0, 5}).size(), 0u);
}

TEST_F(TextLayout, HitTestingAndCaretPositionsAgreeWithTheRuns) {
    TextBuffer buffer({16, 20});
    auto laid = lay_out(buffer, "abc \u05D0\u05D1\u05D2 def");
    const LayoutRun& row = laid[0];
    for (const auto& run : row.runs) {
        // The logical start of a run is its left edge at an even level and its right edge at
        // an odd one.
        float start_x = run.level % 2 ? run.x + run.width : run.x;
        EXPECT_NEAR(*row.cursor_x(run.start), start_x, 0.01f) << run.start;
    }
    for (std::size_t i = 0; i <= row.text.size(); ++i) {
        if (i < row.text.size() && (row.text[i] & 0xC0) == 0x80) continue;
        auto x = row.cursor_x(i);
        ASSERT_TRUE(x) << i;
        std::size_t hit = row.hit_index(*x);
        EXPECT_NEAR(*row.cursor_x(hit), *x, 0.01f) << i;
        if (i < 4 || i > 10) {
            EXPECT_EQ(hit, i);  // unambiguous inside the Latin runs
        }
    }
    EXPECT_EQ(row.hit_index(-100), 0u);
    EXPECT_EQ(row.hit_index(1e6f), row.text.size());
    EXPECT_FALSE(row.cursor_x(200));
    // Inside the Hebrew word, more bytes lie further left.
    EXPECT_GT(*row.cursor_x(4), *row.cursor_x(6));
    EXPECT_GT(*row.cursor_x(6), *row.cursor_x(8));

    // Buffer hits pick the row by y and clamp above and below.
    TextBuffer two({16, 20});
    lay_out(two, "ab\ncd");
    float b_x = *rows(two)[1].cursor_x(1);
    EXPECT_EQ(two.hit(b_x, 25), (text::Cursor{1, 1}));
    EXPECT_EQ(two.hit(b_x, -5), (text::Cursor{0, 1}));
    EXPECT_EQ(two.hit(1e6f, 500), (text::Cursor{1, 2}));
    auto position = two.cursor_position({1, 1});
    ASSERT_TRUE(position);
    EXPECT_FLOAT_EQ(position->first, b_x);
    EXPECT_FLOAT_EQ(position->second, 20);
}

TEST_F(TextLayout, LigaturesPlaceCaretsBetweenTheirCharacters) {
    TextBuffer buffer({16, 20});
    auto laid = lay_out(buffer, "\u0644\u0627");  // lam-alef joins into one glyph
    const LayoutRun& row = laid[0];
    ASSERT_EQ(row.glyphs.size(), 1u);
    float right = row.glyphs[0].x + row.glyphs[0].w;
    EXPECT_NEAR(*row.cursor_x(0), right, 0.01f);
    EXPECT_NEAR(*row.cursor_x(2), right - row.glyphs[0].w / 2, 0.01f);
    EXPECT_NEAR(*row.cursor_x(4), row.glyphs[0].x, 0.01f);
    EXPECT_EQ(row.highlight_bytes(0, 2).size(), 1u);
}

TEST_F(TextLayout, FamiliesShapeInTheirFontsAndMissingGlyphsFallBack) {
    TextBuffer buffer({16, 20});
    auto sans = lay_out(buffer, "\u2022", {FamilyId{0}});
    ASSERT_EQ(sans[0].glyphs.size(), 1u);
    EXPECT_NE(sans[0].glyphs[0].glyph_id, 0u);  // the password bullet exists in DejaVu Sans
    EXPECT_EQ(sans[0].glyphs[0].face, 0u);
    auto mono = lay_out(buffer, "il", {FamilyId{1}});
    EXPECT_EQ(mono[0].glyphs[0].face, 3u);
    EXPECT_FLOAT_EQ(mono[0].glyphs[0].w, mono[0].glyphs[1].w);
    auto bold = lay_out(buffer, "a", {FamilyId{0}, 700});
    EXPECT_EQ(bold[0].glyphs[0].face, 1u);
    EXPECT_EQ(bold[0].glyphs[0].synthesis, text::SynthesisNone);
    auto oblique = lay_out(buffer, "a", {FamilyId{0}, 400, true});
    EXPECT_EQ(oblique[0].glyphs[0].synthesis, text::SynthesisOblique);
    // A character no face has keeps the wanted face (and the missing glyph).
    auto missing = lay_out(buffer, "\U00013000", {FamilyId{1}});
    EXPECT_EQ(missing[0].glyphs[0].glyph_id, 0u);
    EXPECT_EQ(missing[0].glyphs[0].face, 3u);
    // A character the monospace face lacks comes from a face that has it.
    auto arabic = lay_out(buffer, "\u0628\u0628", {FamilyId{1}});
    EXPECT_NE(arabic[0].glyphs[0].glyph_id, 0u);
}

TEST_F(TextLayout, BrokenUtf8AndControlsDoNotBreakLayout) {
    TextBuffer buffer({16, 20});
    auto laid = lay_out(buffer, std::string("a\xff\xc3(b\t\x01z", 8));
    ASSERT_EQ(laid.size(), 1u);
    std::uint32_t end = 0;
    for (auto& glyph : laid[0].glyphs)
        end = std::max(end, glyph.end);
    EXPECT_EQ(end, 8u);
    // A tab is four spaces wide; other controls take no room.
    TextBuffer spaces({16, 20});
    float space = lay_out(spaces, " ")[0].glyphs[0].w;
    auto tab = lay_out(spaces, "\t\x01");
    EXPECT_NEAR(tab[0].glyphs[0].w, 4 * space, 0.01f);
    EXPECT_EQ(tab[0].glyphs[1].w, 0.0f);
}

TEST_F(TextLayout, SpansCarryTheirMetadataAndSizes) {
    TextBuffer buffer({16, 20});
    text::Attrs base = Fonts::resolve_family({}, content());
    buffer.set_text("small BIG", base);
    text::AttrsList attrs(base);
    text::Attrs big = base;
    big.metadata = 7;
    big.metrics = text::Metrics{32, 40};
    attrs.add_span(6, 9, big);
    buffer.lines()[0].set_attrs(attrs);
    buffer.shape_until_done(content().font_system);
    auto laid = rows(buffer);
    ASSERT_EQ(laid.size(), 1u);
    ASSERT_EQ(laid[0].runs.size(), 2u);
    EXPECT_EQ(laid[0].runs[1].metadata, 7u);
    EXPECT_EQ(laid[0].runs[1].font_size, 32.0f);
    EXPECT_EQ(laid[0].line_height, 40.0f);
}

}  // namespace
}  // namespace vorla
