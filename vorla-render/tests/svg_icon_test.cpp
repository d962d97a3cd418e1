/*
 * Checks the path from SVG text to an alpha mask and on to a place on the glyph atlas. The first
 * group calls parse_icon and rasterize_icon directly and looks at the mask's size, offset and
 * alpha, at input that yields nothing, and at image references that must not be followed. The
 * second group goes through the atlas with a device that records its writes, so uploads can be
 * counted as well as parses. The ParsedIconCache handed in with the icon calls there keeps parse
 * results, failed ones included, across sizes until the coverage page is replaced.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-render/svg_icon.hpp"
#include "vorla-render/tests/atlas_fixture.hpp"
#include "vorla-render/tests/image_expect.hpp"

namespace vorla {
namespace {

using testing::AtlasFixture;
using testing::bytes_of;

// `size` is pasted in as raw attributes and may be empty. The xlink prefix has to be declared
// because the image test refers to its pictures through xlink:href.
std::string svg_of(const std::string& size, const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )" +
           size + ">" + body + "</svg>";
}

std::string filled(float width, float height) {
    return svg_of(
        "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"",
        "<rect width=\"100%\" height=\"100%\"/>");
}

TEST(SvgIcon, AnIconIsFittedIntoItsBoxCentredWithItsAspectKept) {
    struct Case {
        std::string svg;
        std::uint32_t box_width, box_height;
        std::uint32_t width, height, offset_x, offset_y;
    };
    // The smaller of the two box-to-icon ratios is the scale, and the spare room is halved. 24 x
    // 12 in a 20 x 20 box scales by 20/24 to 20 x 10, which leaves 10 rows and so an offset of 5.
    const Case cases[] = {
        {filled(24, 24), 24, 24, 24, 24, 0, 0},
        {filled(24, 12), 20, 20, 20, 10, 0, 5},
        {filled(10, 30), 30, 30, 10, 30, 10, 0},
        // Scaled to 0.3 pixels wide: still one column.
        {filled(3, 30), 30, 3, 1, 3, 15, 0},
        // Without width and height the viewBox gives the size.
        {svg_of(R"(viewBox="0 0 16 8")", R"(<rect width="16" height="8"/>)"), 16, 16, 16, 8, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg + " in " + std::to_string(c.box_width) + " x " +
                     std::to_string(c.box_height));
        const ParsedIcon icon = parse_icon(bytes_of(c.svg));
        ASSERT_TRUE(icon);
        const auto mask = rasterize_icon(icon, c.box_width, c.box_height);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->width, c.width);
        EXPECT_EQ(mask->height, c.height);
        EXPECT_EQ(mask->offset_x, c.offset_x);
        EXPECT_EQ(mask->offset_y, c.offset_y);
        ASSERT_EQ(mask->alpha.size(), std::size_t{c.width} * c.height);
        // The one-column mask is only partly covered, 0.3 * 255 being about 77; alpha[1] is its
        // second row.
        if (c.width > 1) {
            EXPECT_TRUE(std::ranges::all_of(mask->alpha, [](std::uint8_t a) { return a == 255; }));
        } else {
            // A third of a pixel covered.
            EXPECT_NEAR(mask->alpha[1], 77, 3);
        }
    }
}

TEST(SvgIcon, TheMaskIsTheAlphaAloneWhateverTheColors) {
    const std::string svg =
        svg_of(R"(width="2" height="1")",
               R"(<rect width="1" height="1" fill="#00f"/>)"
               R"(<rect x="1" width="1" height="1" fill="#f00" fill-opacity="0.5"/>)");
    // Blue and red must leave no trace; only opacity counts. Half opacity is 127.5, so the
    // tolerance accepts either rounding.
    const auto mask = rasterize_icon(parse_icon(bytes_of(svg)), 2, 1);
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->alpha.size(), 2u);
    EXPECT_EQ(mask->alpha[0], 255);
    EXPECT_NEAR(mask->alpha[1], 128, 1);
}

TEST(SvgIcon, TextThatIsNoSizedSvgParsesToNothing) {
    // In order: empty input, text that is not XML, a tag cut off before its end, and a well-formed
    // document with neither a size nor a viewBox. The empty result can still be given to
    // rasterize_icon, which then returns nothing too.
    for (const std::string& text : {std::string(), std::string("not svg"),
                                    std::string("<svg xmlns=\"http://www.w3.org/2000/svg\""),
                                    svg_of("", "<rect width=\"4\" height=\"4\"/>")}) {
        SCOPED_TRACE(text);
        const ParsedIcon icon = parse_icon(bytes_of(text));
        EXPECT_FALSE(icon);
        EXPECT_FALSE(rasterize_icon(icon, 8, 8));
    }
}

std::string base64(const std::string& bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = 0;
        // Missing bytes of the last group count as zero. The cast keeps bytes of 128 and above
        // from being sign-extended over the rest of the chunk.
        for (std::size_t k = 0; k < 3; ++k)
            chunk = chunk << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        // n bytes need n + 1 digits and padding fills the rest: the single byte "M" (0x4D) gives
        // indices 19 and 16, so "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(chunk >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

TEST(SvgIcon, AnImageInsideAnIconReachesNoFile) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("vorla-icon-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path png = dir / "white.png";
    ReadbackImage white{4, 4, std::vector<std::uint8_t>(64, 255)};
    ASSERT_TRUE(testing::write_png(png.string(), white));
    std::ifstream in(png, std::ios::binary);
    const std::string png_bytes{std::istreambuf_iterator<char>(in), {}};

    // True only if a mask exists and has a pixel that is not fully transparent, so a rejected
    // document and a skipped image both count as not drawn.
    const auto drawn = [](const std::string& href) {
        const std::string svg =
            svg_of(R"(width="8" height="8")",
                   "<image width=\"8\" height=\"8\" xlink:href=\"" + href + "\"/>");
        const auto mask = rasterize_icon(parse_icon(bytes_of(svg)), 8, 8);
        return mask && std::ranges::any_of(mask->alpha, [](std::uint8_t a) { return a != 0; });
    };
    // The same picture inside the document draws: what stops the others is the reference.
    EXPECT_TRUE(drawn("data:image/png;base64," + base64(png_bytes)));
    EXPECT_FALSE(drawn("file://" + png.string()));
    EXPECT_FALSE(drawn(png.string()));
    EXPECT_FALSE(drawn("white.png"));
    fs::remove_all(dir);
}

TEST(GlyphAtlasIcons, AnIconMaskGoesOnTheCoveragePageAtItsOffsetInTheBox) {
    AtlasFixture f;
    ParsedIconCache parsed;
    const std::string svg = filled(24, 12);
    const AtlasEntry entry = f.atlas.icon(7, 20, 20, {bytes_of(svg), parsed});
    EXPECT_EQ(entry.page, AtlasPageKind::Coverage);
    EXPECT_EQ(entry.size.x, 20.0f);
    EXPECT_EQ(entry.size.y, 10.0f);
    // Measured upwards, as glyph placements are.
    EXPECT_EQ(entry.offset, (Int2{0, -5}));
    EXPECT_EQ(entry.uv_min.y, 5.0f / 1024);
    // 200 bytes are the 20 x 10 mask alone; the empty rows of the box are not uploaded.
    EXPECT_EQ(f.device.writes.back().bytes, std::vector<std::uint8_t>(200, 255));

    const std::size_t writes = f.device.writes.size();
    EXPECT_EQ(f.atlas.icon(7, 20, 20, {bytes_of(svg), parsed}).uv_min.x, entry.uv_min.x);
    EXPECT_EQ(f.device.writes.size(), writes);
    // Another size is another mask of the same parsed icon.
    EXPECT_EQ(f.atlas.icon(7, 40, 40, {bytes_of(svg), parsed}).size.x, 40.0f);
    EXPECT_EQ(parsed.parses(), 1u);
}

TEST(GlyphAtlasIcons, ABrokenIconIsParsedOnceUntilTheCoveragePageIsReplaced) {
    AtlasFixture f;
    ParsedIconCache parsed;
    const std::string broken = "<svg";
    // The size changes on each call, so a single parse shows that the failure is remembered for
    // the icon, not for one size of it.
    for (std::uint32_t size = 1; size <= 100; ++size)
        EXPECT_EQ(f.atlas.icon(3, size, size, {bytes_of(broken), parsed}).page,
                  AtlasPageKind::None);
    EXPECT_EQ(parsed.parses(), 1u);
    // The page generation has not changed here, so the remembered failure must stay.
    parsed.follow_coverage_page(f.atlas.coverage().generation);
    EXPECT_EQ(parsed.size(), 1u);

    // A glyph 1500 texels long does not fit a 1024 page, which forces a new coverage page.
    // Following its generation then empties the cache, and the next request parses again.
    f.raster->glyphs[1] = testing::mask_glyph(1500, 1);
    f.frame([&] { f.glyph(1); });
    parsed.follow_coverage_page(f.atlas.coverage().generation);
    EXPECT_EQ(f.atlas.icon(3, 10, 10, {bytes_of(broken), parsed}).page, AtlasPageKind::None);
    EXPECT_EQ(parsed.parses(), 2u);
}

TEST(GlyphAtlasIcons, ABoxTooLargeForTheCoveragePageIsNoneWithoutParsing) {
    AtlasFixture f;
    ParsedIconCache parsed;
    const std::string svg = filled(4, 4);
    // Each side is tried on its own. The parse count of zero shows that the size is checked before
    // the SVG is looked at.
    EXPECT_EQ(f.atlas.icon(1, 4, 8188, {bytes_of(svg), parsed}).page, AtlasPageKind::None);
    EXPECT_EQ(f.atlas.icon(1, 8192, 4, {bytes_of(svg), parsed}).page, AtlasPageKind::None);
    EXPECT_EQ(parsed.parses(), 0u);
}

}  // namespace
}  // namespace vorla
