// The text measure: the sizes leaves answer, when a measure record is used again, the final
// text layout of a full pass, password masking and wiping, rich-text keys and link runs,
// and the mask character's choice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/fitted_line.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/rich_text_layout.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using flex::AvailableSpace;
using ::testing::ElementsAre;

constexpr float kLineHeight = 20.0f;  // the body text: 15 px at a line height of 4/3

// A window of 800 × 600 whose root column keeps its children's own widths.
struct Page {
    Fonts fonts;
    Ui ui;
    WidgetId root;

    explicit Page(float scale = 1.0f, Fonts given = Fonts::with_builtin_fonts())
        : fonts(std::move(given)), ui(fonts) {
        ui.set_scale_factor(scale);
        Style style = testing::column(800, 600);
        style.layout.align_items = StyleLayout::Align::start;
        root = ui.set_root(style);
    }
    WidgetId add(WidgetKind kind, Style style = {}) {
        return ui.add(root, std::move(kind), std::move(style));
    }
    WidgetId label(std::string_view text, Style style = {}) {
        return add(LabelContent{std::string(text)}, std::move(style));
    }
    flex::Size measure(WidgetId id, AvailableSpace width = AvailableSpace::max_content()) {
        const FontSystemGuard guard = ui.lock_fonts();
        return UiInternal::measure_leaf(ui, id, width, AvailableSpace::max_content(), Instant{}, guard.content());
    }
    std::uint32_t shapes() { return UiInternal::layout_pass_state(ui).texts_shaped; }
    text::TextBuffer& buffer(WidgetId id) { return UiInternal::text_state(ui).layouts.find(id)->buffer; }
    std::string line(WidgetId id, std::size_t i = 0) { return buffer(id).lines().at(i).text(); }
    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
};

Style password(bool shown = false) {
    Style style;
    style.password = true;
    style.password_shown = shown;
    return style;
}

RichSpan span_over(std::uint64_t start, std::uint64_t end) {
    RichSpan span;
    span.start = start;
    span.end = end;
    return span;
}

WidgetId password_field(Page& p, std::string_view text, bool shown = false) {
    return p.add(TextInputContent{FieldText(FieldText::plain_from(text))}, password(shown));
}

TEST(TextMeasure, LeavesAnswerTheirSizes) {
    struct Case {
        const char* what;
        float scale;
        std::function<WidgetId(Page&)> make;
        flex::Size size;
    };
    Style one_line;
    one_line.one_line = true;
    Style sized_font;
    sized_font.font_size = 20.0f;
    Style a_switch;
    a_switch.is_switch = true;
    Style multiline;
    multiline.multiline = true;
    const Case cases[] = {
        {"an empty label", 1, [](Page& p) { return p.label(""); }, {0, kLineHeight}},
        {"a one-line label", 1,
         [&](Page& p) { return p.label("far too long to fit on one line of text", one_line); },
         {0, kLineHeight}},
        {"a single-line input", 1,
         [](Page& p) { return p.add(TextInputContent{FieldText("two\nlines and more")}); },
         {0, kLineHeight}},
        {"an empty multi-line input", 1,
         [&](Page& p) { return p.add(TextInputContent{FieldText("")}, multiline); },
         {0, kLineHeight}},
        {"a slider at scale 2", 2, [](Page& p) { return p.ui.slider(p.root, 1, 0, 2, Style{}); },
         {0, 36}},
        {"an icon of font size 20", 1,
         [&](Page& p) { return p.ui.icon(p.root, IconSource::builtin("<svg/>"), sized_font); },
         {20, 20}},
        {"a registered image at scale 2", 2,
         [](Page& p) {
             UiInternal::text_state(p.ui).image_sizes[(std::uint64_t{7} << 32) | 9] = ImageSize{30, 10};
             return p.add(ImageContent{7, 9});
         },
         {60, 20}},
        {"an image the renderer does not know", 1, [](Page& p) { return p.add(ImageContent{7, 9}); },
         {0, 0}},
        {"a switch without a label", 1,
         [&](Page& p) { return p.add(CheckboxContent{"", false}, a_switch); },
         {1.8f * 18, kLineHeight}},
    };
    for (const Case& c : cases) {
        Page p(c.scale);
        const WidgetId id = c.make(p);
        EXPECT_EQ(p.measure(id, AvailableSpace::definite(300)), c.size) << c.what;
    }
}

TEST(TextMeasure, ACheckBoxIsItsBoxTheGapAndItsLabel) {
    Page p(2);
    const flex::Size label = p.measure(p.label("Remember me"));
    const WidgetId check = p.add(CheckboxContent{"Remember me", true});
    const flex::Size box = p.measure(check);
    EXPECT_EQ(box.width, 2 * 18 + label.width + 2 * 8);
    EXPECT_EQ(box.height, std::max(2.0f * 18, label.height));
    EXPECT_EQ(UiInternal::text_state(p.ui).check_marks.find(check)->buffer.lines()[0].text(), "\u2714");
}

TEST(TextMeasure, AnUnchangedLabelIsMeasuredOnceAtEveryWidthItFits) {
    Page p;
    const WidgetId label = p.label("Hello");
    const flex::Size natural = p.measure(label);
    ASSERT_GT(natural.width, 0);
    const std::uint32_t shaped = p.shapes();
    for (const float width : {natural.width, natural.width + 0.5f, 700.0f})
        EXPECT_EQ(p.measure(label, AvailableSpace::definite(width)), natural) << width;
    EXPECT_EQ(p.measure(label, AvailableSpace::min_content()), natural);
    EXPECT_EQ(p.shapes(), shaped);

    // A text of several lines keeps them only at the wrap width it was laid out at.
    const WidgetId wrapped = p.label("one two three four five six seven eight nine ten");
    const flex::Size narrow = p.measure(wrapped, AvailableSpace::definite(80));
    EXPECT_GT(narrow.height, kLineHeight);
    const std::uint32_t once = p.shapes();
    EXPECT_EQ(p.measure(wrapped, AvailableSpace::definite(80)), narrow);
    EXPECT_EQ(p.shapes(), once);
    EXPECT_NE(p.measure(wrapped, AvailableSpace::definite(120)), narrow);
    EXPECT_EQ(p.shapes(), once + 1);
    EXPECT_EQ(p.buffer(wrapped).width(), 120.0f);

    // A new text is laid out again at the same width.
    p.ui.set_text(label, "Hello!");
    p.measure(label, AvailableSpace::definite(700));
    EXPECT_EQ(p.shapes(), once + 2);
}

TEST(TextMeasure, AMultiLineInputWithoutADefiniteWidthKeepsItsLines) {
    Page p;
    Style multiline;
    multiline.multiline = true;
    const WidgetId area =
        p.add(TextInputContent{FieldText("one two three four\nfive six seven eight")}, multiline);
    const flex::Size wide = p.measure(area, AvailableSpace::definite(1000));
    EXPECT_EQ(wide.height, 2 * kLineHeight);
    // Min-content and max-content keep the wrap width and answer from the paragraph extents.
    EXPECT_EQ(p.measure(area, AvailableSpace::min_content()), wide);
    EXPECT_EQ(p.buffer(area).width(), 1000.0f);

    // Extents measured at another wrap width are measured again, not reused.
    const flex::Size narrow = p.measure(area, AvailableSpace::definite(60));
    ASSERT_GT(narrow.height, wide.height);
    EXPECT_EQ(p.measure(area, AvailableSpace::max_content()).height, narrow.height);
    EXPECT_EQ(p.buffer(area).width(), 60.0f);
}

TEST(TextMeasure, AFullPassLaysEveryTextOutAgainAtItsFinalWidth) {
    Page p;
    Style narrow = testing::column(120, 400);
    narrow.layout.padding = StyleEdges::all(StyleLength::px(5));
    const WidgetId box = p.ui.panel(p.root, narrow);
    const std::string text = "words that wrap inside a narrow column";
    Style multiline;
    multiline.multiline = true;
    const WidgetId texts[] = {
        p.ui.label(box, text, Style{}),
        p.ui.add(box, ButtonContent{text}, Style{}),
        p.ui.add(box, RichTextContent{text, {}}, Style{}),
        p.ui.add(box, TextInputContent{FieldText(text)}, multiline),
    };
    p.lay_out();
    const auto final_width = [&](WidgetId id) {
        return *p.ui.content_width(id);
    };
    for (const WidgetId id : texts) {
        ASSERT_TRUE(p.buffer(id).width());
        EXPECT_EQ(*p.buffer(id).width(), final_width(id));
        // A measure at another width moves its lines; the next pass, with nothing dirty, puts
        // them back.
        p.measure(id, AvailableSpace::definite(300));
        EXPECT_EQ(p.buffer(id).width(), 300.0f);
    }
    p.ui.mark_frame();
    p.lay_out();
    for (const WidgetId id : texts)
        EXPECT_EQ(p.buffer(id).width(), final_width(id));

    // A text laid out to nothing (here hidden) is left as it is.
    p.ui.set_visible(texts[0], false);
    p.measure(texts[0], AvailableSpace::definite(300));
    p.lay_out();
    EXPECT_EQ(p.buffer(texts[0]).width(), 300.0f);
}

TEST(TextMeasure, ATextOfFixedSizeIsLaidOutThoughTheEngineNeverMeasuresIt) {
    Page p;
    // A table cell's label: both axes fixed, so the engine asks it for no size.
    const WidgetId cell = p.label("9.87", testing::column(60, 24));
    p.lay_out();
    ASSERT_NE(UiInternal::text_state(p.ui).layouts.find(cell), nullptr);
    EXPECT_EQ(p.line(cell), "9.87");
    EXPECT_EQ(p.buffer(cell).width(), 60.0f);

    // A new text of a kept widget is laid out too, not left as it was.
    p.ui.set_text(cell, "11.32");
    p.ui.mark_frame();
    p.lay_out();
    EXPECT_EQ(p.line(cell), "11.32");
}

// A row of `width` whose items keep their own heights.
Style narrow_row(float width) {
    Style style = testing::sized(width, 400);
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.layout.align_items = StyleLayout::Align::start;
    return style;
}

// The widths of laid-out rows, by the CSS rules of min-content widths (a text's widest
// word) and automatic minimum sizes (a flex item's min-content width, unless its style
// sets another minimum). Words here are numbers, which must never break inside while they
// fit their box.
TEST(TextMinContent, ARowOfTwoLabelsShrinksToTheirWidestWordsAndWrapsBetweenWords) {
    Page p;
    const float first_word = p.measure(p.label("59:59.99")).width;
    const float second_word = p.measure(p.label("99,999")).width;
    // CSS: the row's room is the sum of both min-content widths, so each shrinks to its own.
    const WidgetId row = p.ui.panel(p.root, narrow_row(first_word + second_word));
    const WidgetId times = p.ui.label(row, "1:02.37 59:59.99", Style{});
    const WidgetId counts = p.ui.label(row, "12,345 99,999", Style{});
    p.lay_out();
    EXPECT_EQ(p.ui.rect(times)->width, first_word);
    EXPECT_EQ(p.ui.rect(counts)->width, second_word);
    // Two rows each, one word a row: no number was cut.
    for (const WidgetId id : {times, counts}) {
        EXPECT_EQ(p.ui.rect(id)->height, 2 * kLineHeight);
        EXPECT_EQ(p.buffer(id).lines()[0].layout()->size(), 2u);
    }
}

TEST(TextMinContent, AWordWiderThanItsBoxOverflowsARowAndBreaksOnlyInAStretchedColumn) {
    struct Case {
        const char* what;
        bool column;
        float width;  // of the label
        bool word_cut;
    };
    Page p;
    const float word = p.measure(p.label("59:59.99")).width;
    const float box = std::floor(word / 2);
    // CSS: in a row the label is as wide as its widest word (its automatic minimum) and
    // overflows the box with the word whole; stretched across a column that is narrower,
    // the word alone is wider than its box and breaks inside (overflow-wrap: break-word).
    const Case cases[] = {
        {"a row", false, word, false},
        {"a column", true, box, true},
    };
    for (const Case& c : cases) {
        Style style = narrow_row(box);
        if (c.column) style.layout.flex_direction = StyleLayout::Direction::column;
        if (c.column) style.layout.align_items = StyleLayout::Align::stretch;
        const WidgetId parent = p.ui.panel(p.root, style);
        const WidgetId label = p.ui.label(parent, "a 59:59.99 b", Style{});
        p.lay_out();
        EXPECT_EQ(p.ui.rect(label)->width, c.width) << c.what;
        // "a", the word (in pieces when cut) and "b".
        const std::size_t rows = p.buffer(label).lines()[0].layout()->size();
        if (c.word_cut)
            EXPECT_GT(rows, 3u) << c.what;
        else
            EXPECT_EQ(rows, 3u) << c.what;
    }
}

TEST(TextMinContent, AnItemWhoseMinimumIsZeroShrinksBelowItsWords) {
    struct Case {
        const char* what;
        bool zero_minimum;
    };
    Page p;
    const float word = p.measure(p.label("12,345")).width;
    const float room = std::floor(word / 2);
    for (const Case c : {Case{"an automatic minimum", false}, Case{"a minimum of 0", true}}) {
        const WidgetId row = p.ui.panel(p.root, narrow_row(room));
        Style item;
        item.layout.flex_direction = StyleLayout::Direction::column;
        if (c.zero_minimum) item.layout.min_size.width = StyleLength::px(0);
        const WidgetId panel = p.ui.panel(row, item);
        p.ui.label(panel, "12,345 12,345", Style{});
        p.lay_out();
        // CSS: min-width: auto stops at the widest word; min-width: 0 fits the room.
        EXPECT_EQ(p.ui.rect(panel)->width, c.zero_minimum ? room : word) << c.what;
    }
}

TEST(TextMinContent, ATextFittedToOneLineIsSetSmallerWhereItsLineIsTooWide) {
    Page p;
    Style fitted;
    fitted.font_size = 40;
    const WidgetId alone = p.label("59:59.99", fitted);
    fit_text_to_line(p.ui, alone);
    const float natural = p.measure(alone).width;
    ASSERT_GT(natural, 0);
    struct Case {
        const char* what;
        float box;
        float font_size;  // at most
    };
    const Case cases[] = {
        {"room to spare", 2 * natural, 40},
        {"half its width", std::floor(natural / 2), 20},
    };
    for (const Case& c : cases) {
        const WidgetId box = p.ui.panel(p.root, testing::column(c.box, 200));
        const WidgetId clock = p.ui.label(box, "59:59.99", fitted);
        fit_text_to_line(p.ui, clock);
        p.lay_out();
        const text::TextBuffer& buffer = p.buffer(clock);
        EXPECT_LE(buffer.metrics().font_size, c.font_size) << c.what;
        EXPECT_GT(buffer.metrics().font_size, c.font_size - 1) << c.what;
        EXPECT_EQ(buffer.lines()[0].layout()->size(), 1u) << c.what;
        EXPECT_LE(buffer.lines()[0].layout()->front().width, c.box) << c.what;
        EXPECT_NEAR(p.ui.rect(clock)->height, buffer.metrics().line_height, 1) << c.what;
    }
}

TEST(TextMeasure, PasswordFieldsShowOneMaskCharacterPerCharacter) {
    Page p;
    const std::string five = "a\u00e9\u20ac\u00fcb";  // five characters in nine bytes
    ASSERT_EQ(five.size(), 9u);
    const WidgetId field = password_field(p, five);
    p.lay_out();
    EXPECT_EQ(p.line(field), "\u2022\u2022\u2022\u2022\u2022");

    // A composition counts among the characters; the field shown in clear shows its text.
    UiInternal::focus_state(p.ui).focused = field;
    UiInternal::input_refs(p.ui).composition = PendingComposition{true, SecretString("\u00f1"), std::nullopt, 3, 1};
    p.ui.mark_layout_dirty(field);
    p.lay_out();
    EXPECT_EQ(p.line(field), "\u2022\u2022\u2022\u2022\u2022\u2022");
    const WidgetId shown = password_field(p, five, true);
    p.lay_out();
    EXPECT_EQ(p.line(shown), five);
}

TEST(TextMeasure, APasswordLeavesNoCopyInTheMemoryItsLayoutFrees) {
    for (const std::string secret : {"hunter2", "correct horse battery staple"}) {
        Page p;
        const WidgetId field = password_field(p, secret, true);
        p.lay_out();
        ASSERT_EQ(p.line(field), secret);

        const std::string next = secret + " again";
        test::start_scanning_freed_blocks(secret);
        p.ui.set_input_text(field, next);
        p.lay_out();
        EXPECT_EQ(test::stop_scanning_freed_blocks(), 0) << secret;
        ASSERT_EQ(p.line(field), next);

        test::start_scanning_freed_blocks(next);
        UiInternal::forget_text_layout(p.ui, field);
        EXPECT_EQ(test::stop_scanning_freed_blocks(), 0) << secret;
        EXPECT_EQ(UiInternal::text_state(p.ui).layouts.find(field), nullptr);
        EXPECT_EQ(UiInternal::text_state(p.ui).measures.find(field), nullptr);
    }
}

TEST(TextMeasure, ForgettingALayoutMeasuresTheWidgetAgain) {
    Page p;
    const WidgetId label = p.label("Again");
    p.lay_out();
    UiInternal::forget_text_layout(p.ui, label);
    EXPECT_FALSE(UiInternal::layout_tree(p.ui).is_clean(p.ui.node(p.root).layout_node));
    p.lay_out();
    EXPECT_EQ(p.ui.counters().texts_shaped_last, 1u);
}

TEST(TextMeasure, TheMaskCharacterIsTheBulletWhileTheFontsDrawIt) {
    // Without fonts nothing draws the bullet: the choice falls on "*", which lays every
    // password field out again.
    Page bare(1, Fonts());
    const WidgetId field = password_field(bare, "abc");
    bare.lay_out();
    EXPECT_EQ(bare.line(field), "\u2022\u2022\u2022");
    UiInternal::update_secret_mask(bare.ui);
    EXPECT_EQ(UiInternal::text_state(bare.ui).mask, U'*');
    EXPECT_EQ(UiInternal::text_state(bare.ui).layouts.find(field), nullptr);
    bare.lay_out();
    EXPECT_EQ(bare.line(field), "***");

    // With fonts that draw it the choice is the bullet already in use: nothing is forgotten.
    Page p;
    const WidgetId other = password_field(p, "abc");
    p.lay_out();
    UiInternal::update_secret_mask(p.ui);
    EXPECT_EQ(UiInternal::text_state(p.ui).mask, U'\u2022');
    EXPECT_NE(UiInternal::text_state(p.ui).layouts.find(other), nullptr);
}

TEST(TextMeasure, RichTextIsKeyedByWhatChangesItsLayout) {
    const std::string text = "see the docs";
    const std::vector<RichSpan> plain = {span_over(8, 12)};
    const std::uint64_t key = rich_text_layout_key(text, plain);
    struct Case {
        const char* what;
        std::function<void(RichSpan&)> change;
        bool same;
    } cases[] = {
        {"a colour", [](RichSpan& s) { s.color = Rgba{1, 0, 0, 1}; }, true},
        {"a link", [](RichSpan& s) { s.link = "https://example.org"; }, true},
        {"a family", [](RichSpan& s) { s.family = 1; }, false},
        {"a weight", [](RichSpan& s) { s.weight = 700; }, false},
        {"an italic flag", [](RichSpan& s) { s.italic = false; }, false},
        {"a size", [](RichSpan& s) { s.size = 12; }, false},
        {"another end", [](RichSpan& s) { s.end = 11; }, false},
    };
    for (const Case& c : cases) {
        std::vector<RichSpan> spans = plain;
        c.change(spans[0]);
        EXPECT_EQ(rich_text_layout_key(text, spans) == key, c.same) << c.what;
    }
    EXPECT_NE(rich_text_layout_key("see the doc", plain), key);

    Page p;
    const WidgetId rich = p.add(RichTextContent{text, plain});
    p.measure(rich);
    const std::string& stored = UiInternal::text_state(p.ui).measures.find(rich)->key;
    ASSERT_EQ(stored.size(), 22u);
    EXPECT_EQ(stored.substr(0, 6), std::string("\0rich ", 6));
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(key));
    EXPECT_EQ(stored.substr(6), digits);
}

TEST(TextMeasure, AdjacentSpansWithOneLinkAreOneLinkRun) {
    const auto linked = [](std::uint64_t start, std::uint64_t end, const char* link) {
        RichSpan span = span_over(start, end);
        span.link = link;
        return span;
    };
    EXPECT_THAT(text_runs_merged(std::vector{linked(0, 3, "a"), linked(3, 5, "a"), span_over(5, 6)}),
                ElementsAre(LinkRun{0, 5, "a"}));
    EXPECT_THAT(text_runs_merged(std::vector{linked(0, 3, "a"), linked(4, 5, "a")}),
                ElementsAre(LinkRun{0, 3, "a"}, LinkRun{4, 5, "a"}));
    EXPECT_THAT(text_runs_merged(std::vector{linked(0, 3, "a"), linked(3, 5, "b")}),
                ElementsAre(LinkRun{0, 3, "a"}, LinkRun{3, 5, "b"}));
}

TEST(TextMeasureDeathTest, AFamilyOfOtherFontsStops) {
    Style foreign;
    foreign.font_family = 9;
    EXPECT_DEATH(
        {
            Page p;
            p.measure(p.label("text", foreign));
        },
        "FamilyId\\(9\\) was issued by a different `Fonts` than the one shaping this text");
    RichSpan span = span_over(0, 4);
    span.family = 12;
    EXPECT_DEATH(
        {
            Page p;
            p.measure(p.add(RichTextContent{"text", {span}}));
        },
        "FamilyId\\(12\\) was issued by a different `Fonts`");
}

TEST(TextMeasureDeathTest, ForgettingAStaleWidgetStops) {
    Page p;
    const WidgetId stale{p.root.generation + 2, p.root.slot};
    EXPECT_DEATH(UiInternal::forget_text_layout(p.ui, stale), "is not a widget of this Ui");
}

}  // namespace
}  // namespace vorla
