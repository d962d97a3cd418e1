/*
 * Checks how emoji in a text are given a colour emoji font, from finding the family to the pixels
 * of one glyph. Most tests go through `emoji_fonts`, which limits the system fonts to one folder,
 * so they need Noto Color Emoji installed there. Once the family is known, text is split by byte
 * ranges into emoji and other runs, and shaping then picks the face for each run.
 */
#include <gtest/gtest.h>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/fonts_config_test.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/glyph_raster.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {
namespace {

// A window's fonts with the emoji font as the only system font.
Fonts emoji_fonts() {
    // The configuration must be in place before `load_system_fonts` runs, or the machine's own
    // fonts would be found.
    testing::pin_fontconfig({testing::kEmojiFontDir});
    Fonts fonts = Fonts::with_builtin_fonts();
    fonts.load_system_fonts();
    return fonts;
}

TEST(FontsEmoji, EmojiFamilyIsFoundAndKeptAcrossLoads) {
    Fonts fonts = emoji_fonts();
    EXPECT_EQ(fonts.revision(), 1u);
    {
        // The inner scope drops the guard before the fonts are loaded and the revision read again,
        // since taking the lock twice on one thread stops the program.
        auto guard = fonts.lock();
        EXPECT_EQ(guard.content().emoji_family, FamilyId{3});
        ASSERT_EQ(guard.content().registered.size(), 1u);
        EXPECT_EQ(guard.content().registered[0], "Noto Color Emoji");
    }
    fonts.load_system_fonts();
    EXPECT_EQ(fonts.revision(), 2u);
    // The second load raises the revision but keeps the family's id, so a `FamilyId` handed out
    // earlier stays valid.
    auto guard = fonts.lock();
    EXPECT_EQ(guard.content().emoji_family, FamilyId{3});
}

TEST(FontsEmoji, EmojiRunsGetTheEmojiFamily) {
    Fonts fonts = emoji_fonts();
    auto guard = fonts.lock();
    const FontContent& content = guard.content();
    text::Attrs attrs = Fonts::resolve_family({FamilyId{0}, 700, false}, content);
    // In bytes: "a" is 0, the face 1 to 5, "b" 5, and the heart 6 to 12, as its three bytes are
    // followed by the three of the variation selector, which must stay in the same run.
    const std::string text = "a\U0001F600b\u2764\uFE0F";
    auto list = Fonts::text_attrs(text, attrs, content);
    EXPECT_EQ(list.defaults(), attrs);
    ASSERT_EQ(list.spans().size(), 2u);
    EXPECT_EQ(list.spans()[0].start, 1u);
    EXPECT_EQ(list.spans()[0].end, 5u);
    EXPECT_EQ(list.spans()[1].start, 6u);
    EXPECT_EQ(list.spans()[1].end, 12u);
    EXPECT_EQ(list.spans()[0].attrs.family, text::Family::named("Noto Color Emoji"));
    // Only the family is swapped; the bold weight asked for is kept.
    EXPECT_EQ(list.spans()[0].attrs.weight, 700);

    auto pieces = Fonts::apply_emoji_fallback(text, attrs, content);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].text, "a");
    EXPECT_EQ(pieces[1].text, "\U0001F600");
    EXPECT_EQ(pieces[1].attrs.family, text::Family::named("Noto Color Emoji"));
    EXPECT_EQ(pieces[2].text, "b");
    EXPECT_EQ(pieces[2].attrs, attrs);
    EXPECT_EQ(pieces[3].text, "\u2764\uFE0F");
}

TEST(FontsEmoji, BufferLinesWithEmojiAreShapedInTheEmojiFont) {
    Fonts fonts = emoji_fonts();
    auto guard = fonts.lock();
    FontContent& content = guard.content();
    text::Attrs attrs = Fonts::resolve_family({}, content);
    text::TextBuffer buffer({16, 20});
    set_buffer_text(buffer, "plain\nx\U0001F600", attrs, content);
    ASSERT_EQ(buffer.lines().size(), 2u);
    // A line without emoji gets no spans, even when another line of the same buffer has them.
    EXPECT_TRUE(buffer.lines()[0].attrs().spans().empty());
    EXPECT_EQ(buffer.lines()[1].attrs().spans().size(), 1u);
    buffer.shape_until_done(content.font_system);
    auto runs = buffer.layout_runs();
    // Steps over the row of "plain" to reach the one with the emoji.
    runs.next();
    auto row = runs.next();
    ASSERT_TRUE(row);
    ASSERT_EQ(row->glyphs.size(), 2u);
    auto& db = content.font_system.db();
    EXPECT_EQ(db.info(row->glyphs[0].face).families.front(), "DejaVu Sans");
    EXPECT_EQ(db.info(row->glyphs[1].face).families.front(), "Noto Color Emoji");
    // Glyph 0 is a font's "missing glyph" box, so the right face alone would not prove the emoji
    // was found.
    EXPECT_NE(row->glyphs[1].glyph_id, 0u);

    // The emoji rasterises to straight-alpha RGBA near the wanted size.
    auto placed = text::place_glyph(row->glyphs[1], 0, row->line_y, 1.0f);
    auto image = text::rasterize_glyph(content.font_system, placed.key);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, text::GlyphFormat::Rgba);
    EXPECT_NEAR(image->height, 16u, 4u);
    ASSERT_EQ(image->data.size(), std::size_t(image->width) * image->height * 4);
    bool opaque = false, colour = false;
    for (std::size_t i = 0; i < image->data.size(); i += 4) {
        // With premultiplied alpha no colour channel can exceed the alpha. A pixel with alpha 64
        // and red 200 is therefore possible only when the colour is straight.
        opaque = opaque || image->data[i + 3] == 255;
        // Straight alpha: a half-covered pixel keeps its full colour value.
        colour = colour || (image->data[i + 3] > 0 && image->data[i + 3] < 128 &&
                            std::max({image->data[i], image->data[i + 1], image->data[i + 2]}) >
                                image->data[i + 3]);
    }
    EXPECT_TRUE(opaque);
    EXPECT_TRUE(colour);
}

// With the built-in fonts alone no emoji family is set, so the text stays in one piece with its
// attributes unchanged.
TEST(FontsEmoji, WithoutAnEmojiFamilyTextKeepsItsAttributes) {
    Fonts fonts = Fonts::with_builtin_fonts();
    auto guard = fonts.lock();
    const FontContent& content = guard.content();
    text::Attrs attrs = Fonts::resolve_family({}, content);
    EXPECT_TRUE(Fonts::text_attrs("\U0001F600", attrs, content).spans().empty());
    auto pieces = Fonts::apply_emoji_fallback("a\U0001F600", attrs, content);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, "a\U0001F600");
}

}  // namespace
}  // namespace vorla
