/*
 * Checks the data rules of single nodes: how a style and the parent's state become flags, when
 * texts are wiped or reset, and how icon sources, rich spans, widget kinds and ids are copied,
 * compared and ordered. Nodes come straight from make_node, with no Ui, layout or frame, so each
 * test sees one rule alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "vorla-ui/tests/node_fixture.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::make_node;

TEST(WidgetNode, FlagsFollowTheStyle) {
    Style style;
    style.scroll_y = true;
    style.focusable = true;  // without clickable: not focusable
    style.hidden = true;
    style.tooltip = "tip";
    style.reported_keys = {4, 5};
    // The parent's state goes into disabled but not into own_disabled, which is why the two differ
    // below.
    WidgetNode node = make_node(WidgetId{1, 1}, PanelContent{}, style, /*parent_disabled=*/true);
    EXPECT_TRUE(node.clip);
    EXPECT_FALSE(node.focusable);
    EXPECT_TRUE(node.disabled);
    EXPECT_FALSE(node.own_disabled);
    EXPECT_TRUE(node.hidden);
    EXPECT_FALSE(node.secret);
    EXPECT_TRUE(node.children.empty());
    EXPECT_EQ(node.tooltip, "tip");
    EXPECT_EQ(node.reported_keys, (std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(node.text_size, 15.0f);

    style.clickable = true;
    style.font_size = 20.0f;
    WidgetNode clickable = make_node({}, PanelContent{}, style);
    EXPECT_TRUE(clickable.focusable);
    EXPECT_FALSE(clickable.disabled);
    EXPECT_EQ(clickable.text_size, 20.0f);
}

TEST(WidgetNode, SecretTextsAreZeroFilledInPlace) {
    // 64 characters are too long for the small-string buffers of the common standard libraries, so
    // the bytes lie on the heap.
    const std::string password(64, 'p');
    WidgetNode node = make_node({}, TextInputContent{FieldText(FieldText::plain_from(password))});
    node.build.given_kind = TextInputContent{FieldText(FieldText::plain_from(password))};
    node.secret = true;
    auto& live = std::get<TextInputContent>(node.content).text;
    auto& given = std::get<TextInputContent>(node.build.given_kind).text;
    // Taken before the wipe, as is the capacity. Reading through these pointers afterwards relies
    // on the wipe leaving the buffers allocated and clearing them where they are.
    const char* live_bytes = live.as_str().data();
    const char* given_bytes = given.as_str().data();
    const std::size_t capacity = live.plain_capacity();

    node.wipe_secrets();
    EXPECT_EQ(live.len(), 0u);
    EXPECT_TRUE(std::all_of(live_bytes, live_bytes + capacity, [](char c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(given_bytes, given_bytes + 64, [](char c) { return c == 0; }));
}

TEST(WidgetNode, TextsOfOrdinaryNodesAreLeftAlone) {
    WidgetNode node = make_node({}, TextInputContent{FieldText(std::string(64, 'q'))});
    node.wipe_secrets();
    EXPECT_TRUE(std::get<TextInputContent>(node.content).text.text_equals(std::string(64, 'q')));
    node.release();
    EXPECT_TRUE(std::holds_alternative<PanelContent>(node.content));
    EXPECT_EQ(node.build.given_style, Style{});
}

TEST(WidgetNode, IconSourcesNeedEqualHashesAndTexts) {
    const IconSource a(std::string_view("<svg/>"), 1);
    EXPECT_TRUE(a.equals(IconSource(std::string("<svg/>"), 1)));
    EXPECT_FALSE(a.equals(IconSource(std::string_view("<svg/>"), 2)));
    EXPECT_FALSE(a.equals(IconSource(std::string_view("<svg />"), 1)));
    EXPECT_EQ(IconSource::builtin("a").hash(), 0xaf63dc4c8601ec8cull);  // FNV-1a of "a"
}

TEST(WidgetNode, RichSpansCompareFloatsAsNumbers) {
    RichSpan zero;
    zero.size = 0.0f;
    RichSpan negative_zero;
    negative_zero.size = -0.0f;
    RichSpan not_a_number;
    not_a_number.size = NAN;
    RichSpan linked;
    linked.size = 0.0f;
    linked.link = "https://example.org";
    // As numbers, 0.0 equals -0.0 and a NaN differs from itself; comparing bytes would give the
    // opposite in both cases. The last argument is how many leading spans are compared.
    const std::vector<RichSpan> a{zero, not_a_number};
    const std::vector<RichSpan> b{negative_zero, not_a_number};
    const std::vector<RichSpan> c{linked};
    EXPECT_TRUE(text_styles_equal(a, b, 1));
    EXPECT_FALSE(text_styles_equal(a, b, 2));  // a NaN always counts as a change
    EXPECT_FALSE(text_styles_equal(a, c, 1));
}

TEST(WidgetNode, CopiesOfACustomKindCarryNoObject) {
    struct Probe : CustomWidget {
        void paint(Painter&, const Rect&, const PaintContext&) override {}
    };
    WidgetKind kind = CustomContent(std::make_unique<Probe>());
    // The object came in as a std::unique_ptr, which has a single owner, so the copy keeps its
    // kind but holds null. Code that is given a copy has to expect that.
    const WidgetKind copy = kind;
    EXPECT_NE(std::get<CustomContent>(kind).widget, nullptr);
    EXPECT_EQ(std::get<CustomContent>(copy).widget, nullptr);
    EXPECT_EQ(kind_tag(copy), WidgetKindTag::custom);
}

TEST(WidgetId, OrderIsBySlotThenGeneration) {
    // The second number is the slot and is compared first, giving 1, 2, 2, 5. The tie at slot 2 is
    // settled by the generation, 1 before 3.
    std::vector<WidgetId> ids{{3, 2}, {1, 5}, {1, 2}, {7, 1}};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<WidgetId>{{7, 1}, {1, 2}, {3, 2}, {1, 5}}));
}

}  // namespace
}  // namespace vorla
