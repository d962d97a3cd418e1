/*
 * Follows a glyph from layout to pixels: place_glyph splits a position into a whole pixel and a
 * GlyphKey, and rasterize_glyph builds the image from that key and the font system. The fixture
 * keeps the fonts locked throughout each test. Some tests alter one field of a copied key to reach
 * cases that placement did not give.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {
namespace {

using text::GlyphKey;

// fonts_ must stay declared before guard_: the guard is taken from it, and reverse destruction
// releases the guard while the fonts still exist.
class TextRaster : public ::testing::Test {
  protected:
    TextRaster() : fonts_(Fonts::with_builtin_fonts()), guard_(fonts_.lock()) {}

    text::LayoutGlyph glyph(std::string_view text, FontRef font = {}, float size = 16) {
        text::TextBuffer buffer({size, size * 1.25f});
        buffer.set_text(text, Fonts::resolve_family(font, guard_.content()));
        buffer.shape_until_done(guard_.content().font_system);
        return buffer.layout_runs().next()->glyphs[0];
    }

    static std::size_t coverage(const text::GlyphImage& image) {
        std::size_t sum = 0;
        for (auto value : image.data)
            sum += value;
        return sum;
    }

    text::FontSystem& font_system() { return guard_.content().font_system; }

    Fonts fonts_;
    FontSystemGuard guard_;
};

TEST_F(TextRaster, GlyphKeysQuantiseSizeAndSubpixelPosition) {
    text::LayoutGlyph a = glyph("a");
    // The fraction is rounded to quarter pixels: 0.3 × 4 = 1.2 gives 1. The size is stored in
    // quarters too, so 16 becomes 64.
    auto placed = text::place_glyph(a, 10.3f, 20.0f, 1.0f);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.key.subpixel_x, 1);
    EXPECT_EQ(placed.key.size, 64u);
    EXPECT_EQ(placed.y, 20);
    // Positions that round to the same quarter pixel share a key; the next whole pixel too.
    EXPECT_EQ(text::place_glyph(a, 10.27f, 20.0f, 1.0f).key, placed.key);
    // 0.9 × 4 = 3.6 rounds to 4 quarters, a full pixel, which carries into x and leaves 0.
    auto wrapped = text::place_glyph(a, 10.9f, 20.0f, 1.0f);
    EXPECT_EQ(wrapped.x, 11);
    EXPECT_EQ(wrapped.key.subpixel_x, 0);
    // The scale applies before the split: 10.3 × 2 = 20.6 gives pixel 20 and 0.6 × 4 = 2.4, so
    // quarter 2.
    auto doubled = text::place_glyph(a, 10.3f, 20.0f, 2.0f);
    EXPECT_EQ(doubled.key.size, 128u);
    EXPECT_EQ(doubled.x, 20);
    EXPECT_EQ(doubled.key.subpixel_x, 2);

    std::unordered_set<GlyphKey, text::GlyphKeyHash> keys;
    keys.insert(placed.key);
    keys.insert(text::place_glyph(a, 10.27f, 20.0f, 1.0f).key);
    keys.insert(wrapped.key);
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(TextRaster, GlyphsRasteriseToCoverageMasks) {
    auto placed = text::place_glyph(glyph("A"), 0, 0, 1.0f);
    auto image = text::rasterize_glyph(font_system(), placed.key);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, text::GlyphFormat::Mask);
    EXPECT_GT(image->width, 5u);
    EXPECT_NEAR(double(image->top), 12.0, 1.5);  // cap height of DejaVu Sans at 16 px
    ASSERT_EQ(image->data.size(), std::size_t(image->width) * image->height);
    EXPECT_GT(coverage(*image), 0u);

    // A space has no pixels; a glyph of a face that does not exist has no image.
    auto space = text::rasterize_glyph(font_system(), text::place_glyph(glyph(" "), 0, 0, 1).key);
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->data.empty());
    GlyphKey missing = placed.key;
    missing.face = 99;
    EXPECT_FALSE(text::rasterize_glyph(font_system(), missing));
}

TEST_F(TextRaster, SyntheticBoldAndObliqueChangeTheImage) {
    auto regular = glyph("I", {FamilyId{1}});
    auto oblique = glyph("I", {FamilyId{1}, 400, true});
    // The slant has to be synthetic, or the width check below would not exercise the rasteriser's
    // own slanting.
    ASSERT_EQ(oblique.synthesis, text::SynthesisOblique);
    auto plain = text::rasterize_glyph(font_system(), text::place_glyph(regular, 0, 0, 1).key);
    auto slanted = text::rasterize_glyph(font_system(), text::place_glyph(oblique, 0, 0, 1).key);
    ASSERT_TRUE(plain && slanted);
    EXPECT_GT(slanted->width, plain->width);  // the top bar moves right of the bottom one

    // Reusing the regular glyph's key keeps face and size equal, so only the emboldening can add
    // coverage.
    GlyphKey bold_key = text::place_glyph(regular, 0, 0, 1).key;
    bold_key.synthesis = text::SynthesisBold;
    auto bold = text::rasterize_glyph(font_system(), bold_key);
    ASSERT_TRUE(bold);
    EXPECT_GT(coverage(*bold), coverage(*plain));
}

}  // namespace
}  // namespace vorla
