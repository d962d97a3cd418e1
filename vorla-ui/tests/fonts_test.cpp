/*
 * Checks the font collection without emoji: the built-in faces, how a requested family, weight and
 * slant lead to a face, and how family names get ids. Ids 0 to 2 are the generic families, and
 * named ones are numbered from 3 in the order they are first asked for. Copies share one font
 * system, and the revision tells when its fonts were loaded or picked anew. Reading the revision
 * takes the lock, so the tests do it with no guard held.
 */
#include <gtest/gtest.h>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/fonts_config_test.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {
namespace {

using text::FamilyKind;

TEST(Fonts, BuiltinFontsLoadFiveFacesAndNameTheGenericFamilies) {
    Fonts fonts = Fonts::with_builtin_fonts();
    EXPECT_EQ(fonts.revision(), 0u);
    auto guard = fonts.lock();
    FontContent& content = guard.content();
    EXPECT_FALSE(content.emoji_family);
    EXPECT_TRUE(content.registered.empty());
    auto& db = content.font_system.db();
    EXPECT_EQ(content.font_system.locale(), "en-US");
    EXPECT_EQ(db.family_name(FamilyKind::SansSerif), "DejaVu Sans");
    EXPECT_EQ(db.family_name(FamilyKind::Monospace), "DejaVu Sans Mono");
    ASSERT_EQ(db.face_count(), 5u);
    // Indexed by face id, in the order the built-in fonts were loaded; the cases of the next test
    // rely on these ids.
    const std::uint16_t weights[] = {400, 700, 200, 400, 700};
    const char* families[] = {"DejaVu Sans", "DejaVu Sans", "DejaVu Sans", "DejaVu Sans Mono",
                              "DejaVu Sans Mono"};
    for (text::FaceId face = 0; face < 5; ++face) {
        EXPECT_EQ(db.info(face).weight, weights[face]) << face;
        EXPECT_EQ(db.info(face).families.front(), families[face]) << face;
        EXPECT_FALSE(db.info(face).italic);
    }
    // The ExtraLight face also carries its own family name.
    const auto& light = db.info(2).families;
    EXPECT_NE(std::find(light.begin(), light.end(), "DejaVu Sans Light"), light.end());
}

// A weight without a face of its own goes to a nearby one: 100 to the 200 face, 500 to 400 and 900
// to 700. Italic has no face here either, so the upright one is used.
TEST(Fonts, FamilyResolutionPicksFacesByWeight) {
    Fonts fonts = Fonts::with_builtin_fonts();
    auto guard = fonts.lock();
    FontContent& content = guard.content();
    auto& db = content.font_system.db();
    struct Case {
        FontRef font;
        text::FaceId face;
    } cases[] = {
        {{FamilyId{0}, 400, false}, 0},
        {{FamilyId{0}, 700, false}, 1},
        {{FamilyId{0}, 200, false}, 2},
        {{FamilyId{0}, 100, false}, 2},
        {{FamilyId{0}, 500, false}, 0},
        {{FamilyId{0}, 900, false}, 1},
        {{FamilyId{1}, 400, false}, 3},
        {{FamilyId{1}, 700, false}, 4},
        // Serif has no face here: the sans-serif family stands in.
        {{FamilyId{2}, 400, false}, 0},
        {{FamilyId{0}, 400, true}, 0},
    };
    for (const auto& c : cases) {
        text::Attrs attrs = Fonts::resolve_family(c.font, content);
        // The attributes keep the weight and slant as requested; only the query below settles for
        // a face that exists.
        EXPECT_EQ(attrs.weight, c.font.weight);
        EXPECT_EQ(attrs.italic, c.font.italic);
        EXPECT_EQ(db.query(attrs.family, attrs.weight, attrs.italic), c.face)
            << c.font.family.value << " " << c.font.weight;
    }
}

TEST(Fonts, FamiliesAreRegisteredFromThree) {
    Fonts fonts = Fonts::with_builtin_fonts();
    auto guard = fonts.lock();
    FontContent& content = guard.content();
    EXPECT_EQ(Fonts::family_id(content, "Some Family"), FamilyId{3});
    EXPECT_EQ(Fonts::family_id(content, "Other"), FamilyId{4});
    // Asking for a known name gives its old id and uses up no new one.
    EXPECT_EQ(Fonts::family_id(content, "Some Family"), FamilyId{3});
    // `find_family` registers a name only if a loaded face carries it, so these two get 5 and 6,
    // while the misspelt case below adds nothing and leaves four names.
    EXPECT_EQ(Fonts::find_family(content, "DejaVu Sans Mono"), FamilyId{5});
    EXPECT_EQ(Fonts::find_family(content, "DejaVu Sans Light"), FamilyId{6});
    EXPECT_EQ(Fonts::find_family(content, "dejavu sans"), std::nullopt);  // exact names only
    EXPECT_EQ(content.registered.size(), 4u);
    EXPECT_EQ(Fonts::resolve_family({FamilyId{5}, 700, false}, content).family,
              text::Family::named("DejaVu Sans Mono"));
    EXPECT_EQ(FamilyId{7}.debug_text(), "FamilyId(7)");
}

TEST(Fonts, SystemFontsBumpTheRevisionEvenWithoutAnEmojiFamily) {
    // An empty folder list means no system font is found, so the face count stays at the built-in
    // five.
    testing::pin_fontconfig({});
    Fonts fonts = Fonts::with_builtin_fonts();
    EXPECT_EQ(fonts.revision(), 0u);
    fonts.load_system_fonts();
    EXPECT_EQ(fonts.revision(), 1u);
    auto guard = fonts.lock();
    EXPECT_FALSE(guard.content().emoji_family);
    EXPECT_EQ(guard.content().font_system.db().face_count(), 5u);
}

TEST(Fonts, CopiesShareOneFontSystem) {
    Fonts fonts = Fonts::with_builtin_fonts();
    Fonts copy = fonts;
    {
        auto guard = copy.lock();
        // Picking raises the revision even though no emoji family is found, and the change made
        // through the copy shows in the original.
        Fonts::pick_emoji_family(guard.content());
    }
    EXPECT_EQ(fonts.revision(), 1u);
    EXPECT_TRUE(copy.same_as(fonts));
    EXPECT_FALSE(Fonts().same_as(fonts));
}

TEST(FontsDeathTest, FamilyOfAnotherFontsStops) {
    Fonts fonts = Fonts::with_builtin_fonts();
    // Nothing is registered here, so id 7 cannot have come from these fonts. The expected message
    // is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            auto guard = fonts.lock();
            Fonts::resolve_family({FamilyId{7}, 400, false}, guard.content());
        },
        "FamilyId\\(7\\) was issued by a different `Fonts` than the one shaping this text");
}

TEST(FontsDeathTest, RevisionWhileHoldingTheLockStops) {
    Fonts fonts = Fonts::with_builtin_fonts();
    EXPECT_DEATH(
        {
            auto guard = fonts.lock();
            (void)fonts.revision();
        },
        "the fonts were locked twice on one thread; drop a font system guard first");
}

}  // namespace
}  // namespace vorla
