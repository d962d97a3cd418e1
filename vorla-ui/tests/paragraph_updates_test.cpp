// Paragraph updates: a shaping buffer kept in step with a changing text by replacing only the
// paragraphs that changed, the changed ranges it reports, composition lines and the
// right-to-left alignment of changed paragraphs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using text::LineEnding;

// Line breaks stand between the paragraphs and not after the last, so n gives exactly n
// paragraphs, the last with LineEnding::None. Zero gives an empty text, which still lays out as
// one empty paragraph.
std::string numbered(std::size_t paragraphs) {
    std::string text;
    for (std::size_t i = 0; i < paragraphs; ++i) {
        if (i > 0) text += '\n';
        text += "paragraph " + std::to_string(i);
    }
    return text;
}

// What a buffer holds: each paragraph's text and ending.
std::vector<ParagraphRecord> held(const text::TextBuffer& buffer) {
    std::vector<ParagraphRecord> out;
    for (const text::BufferLine& line : buffer.lines())
        out.push_back({line.text(), line.ending()});
    return out;
}

// What the buffer should hold for a text laid out whole.
std::vector<ParagraphRecord> expected(std::string_view text, bool marks) {
    // The split comes from TextLayout itself, so a match shows that replacing in part and laying
    // out whole agree; literal records in some tests pin the split on its own.
    return TextLayout::paragraphs_of(text, TextLayout::split_paragraphs(text), marks);
}

// A buffer laid out from a field's text, with the fonts locked.
struct Laid {
    Fonts fonts = Fonts::with_builtin_fonts();
    // Members are built in the order written: the guard locks fonts that already exist, and it is
    // destroyed before them.
    FontSystemGuard guard = fonts.lock();
    text::TextBuffer buffer{text::Metrics{15, 20}};
    text::Attrs attrs;
    FieldText field;

    explicit Laid(std::string_view text) : field(text) {
        set_buffer_text(buffer, text, attrs, content());
        mark_buffer_directions(buffer.lines());
        // Shaping everything here leaves nothing waiting, so a later shape_until_done counts just
        // the paragraphs an edit put in.
        buffer.shape_until_done(content().font_system);
    }
    FontContent& content() { return guard.content(); }
    // Turns a line counted from 0 and a byte column into a byte offset in the field's present
    // text. The line must exist, as the optional is read unchecked. After an edit the same
    // arguments may give another offset.
    std::uint64_t at(std::uint64_t line, std::uint64_t column) {
        return *field.line_to_byte(line) + column;
    }
    // The edits made since `revision` applied; answers the changed ranges.
    std::vector<ChangedRange> catch_up(std::uint64_t revision) {
        std::vector<ChangedRange> ranges;
        EXPECT_TRUE(TextLayout::apply_edits(buffer, content(), field, *field.edits_since(revision),
                                            attrs, true, ranges));
        return ranges;
    }
};

TEST(ParagraphUpdates, EditsReplaceOnlyTheParagraphsTheyTouch) {
    Laid laid(numbered(10'000));
    struct Step {
        const char* what;
        std::function<void(Laid&)> edit;
        // A range is {first, end, inserted}: the old paragraphs from first up to but not including
        // end gave way to that many new ones. Joining 4999 and 5000 thus reads {4999, 5001, 1},
        // and splitting paragraph 10 reads {10, 11, 2}.
        std::vector<ChangedRange> ranges;
    };
    // The steps share one buffer and field, so their order matters: the join leaves 9,999
    // paragraphs and the split makes them 10,000 again.
    const Step steps[] = {
        {"a character typed into the middle",
         [](Laid& l) { l.field.replace(l.at(5000, 4), l.at(5000, 4), "x"); },
         {{5000, 5001, 1}}},
        {"two paragraphs joined",
         [](Laid& l) { l.field.replace(l.at(5000, 0) - 1, l.at(5000, 0), ""); },
         {{4999, 5001, 1}}},
        {"a paragraph split", [](Laid& l) { l.field.replace(l.at(10, 3), l.at(10, 3), "\n"); },
         {{10, 11, 2}}},
        {"two edits far apart, the last in the text first",
         [](Laid& l) {
             l.field.replace(l.at(100, 0), l.at(100, 0), "a\nb\n");
             l.field.replace(l.at(9000, 2), l.at(9000, 5), "");
         },
         {{8998, 8999, 1}, {100, 100, 2}}},
        {"an edit that changes nothing a paragraph holds",
         [](Laid& l) {
             l.field.replace(l.at(7, 0), l.at(7, 1), "q");
             // The log now holds two edits, but the text is again the one in the buffer, so no
             // range comes out.
             l.field.replace(l.at(7, 0), l.at(7, 1), "p");
         },
         {}},
    };
    for (const Step& step : steps) {
        const std::uint64_t revision = laid.field.revision();
        step.edit(laid);
        EXPECT_EQ(laid.catch_up(revision), step.ranges) << step.what;
        EXPECT_EQ(held(laid.buffer), expected(laid.field.as_str(), true)) << step.what;
        const std::size_t changed = step.ranges.empty() ? 0 : step.ranges[0].inserted;
        // With a single range the number of paragraphs shaped must equal the number inserted,
        // which shows that the other thousands kept their shaping. The steps with two ranges or
        // none skip this count.
        if (step.ranges.size() == 1) {
            EXPECT_EQ(laid.buffer.shape_until_done(laid.content().font_system), changed)
                << step.what;
        }
        // Shapes whatever the skipped check left over, or the next step's count would include it.
        laid.buffer.shape_until_done(laid.content().font_system);
    }
}

TEST(ParagraphUpdates, EditsThatDoNotAddUpLeaveTheBufferAlone) {
    Laid laid("one\ntwo");
    const std::uint64_t revision = laid.field.revision();
    laid.field.replace(0, 0, "zero\n");
    const std::vector<ParagraphRecord> before = held(laid.buffer);
    // The log says one line more, the buffer already has it.
    laid.buffer.lines().emplace_back("", LineEnding::None, text::AttrsList());
    std::vector<ChangedRange> ranges;
    // The field now has 3 lines and the log adds 1, which fits a buffer of 2. With the planted
    // line the buffer has 3, and 3 + 1 is not 3, so the call must refuse before it replaces
    // anything or reports a range.
    EXPECT_FALSE(TextLayout::apply_edits(laid.buffer, laid.content(), laid.field,
                                         *laid.field.edits_since(revision), laid.attrs, true,
                                         ranges));
    EXPECT_TRUE(ranges.empty());
    EXPECT_EQ(held(laid.buffer).size(), before.size() + 1);
}

TEST(ParagraphUpdates, TheWholeTextComparisonReplacesTheMiddle) {
    struct Case {
        const char* before;
        const char* after;
        // Paragraphs are compared by text and ending. From "a\nb" to "a\nb\n" the ending of b
        // changes and an empty last paragraph appears, hence one replaced by two; "a\r\nb" to
        // "a\nb" replaces a for its ending alone. From "x" to "" one paragraph goes in, as an
        // empty text still holds one.
        std::optional<ChangedRange> range;
    } cases[] = {
        {"", "", std::nullopt},
        {"a\nb", "a\nb", std::nullopt},
        {"a\nb", "a\nb\n", ChangedRange{1, 2, 2}},
        {"a\nb\nc", "a\nc", ChangedRange{1, 2, 0}},
        {"x", "", ChangedRange{0, 1, 1}},
        {"a\r\nb", "a\nb", ChangedRange{0, 1, 1}},
    };
    for (const Case& c : cases) {
        Laid laid(c.before);
        EXPECT_EQ(TextLayout::compare_paragraphs(laid.buffer, laid.content(), c.after, laid.attrs,
                                                 false),
                  c.range)
            << c.before << " to " << c.after;
        EXPECT_EQ(held(laid.buffer), expected(c.after, false)) << c.after;
    }
    // An empty text and one ending in a line break end with an empty paragraph.
    EXPECT_THAT(expected("", false), ElementsAre(ParagraphRecord{"", LineEnding::None}));
    EXPECT_THAT(expected("a\n", false), ElementsAre(ParagraphRecord{"a", LineEnding::Lf},
                                                    ParagraphRecord{"", LineEnding::None}));
}

// A text area 200 pixels wide, as high as its lines, in a window of 800 × 600.
struct Area {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    WidgetId root = ui.set_root(testing::column(800, 600));
    WidgetId area;

    explicit Area(std::string_view text, bool rtl = false) {
        if (rtl) {
            Locale locale;
            locale.right_to_left = true;
            ui.set_locale(locale);
        }
        Style style;
        style.layout.size = StyleSize{StyleLength::px(200), StyleLength::automatic()};
        // A flex item may be shrunk to fit its container; with 0 a text of a thousand lines keeps
        // its full height in the 600 pixel window.
        style.layout.flex_shrink = 0.0f;
        style.multiline = true;
        area = ui.add(root, TextInputContent{FieldText(text)}, style);
    }
    FieldText& field() { return std::get<TextInputContent>(ui.node_mut(area).content).text; }
    text::TextBuffer& buffer() { return UiInternal::text_state(ui).layouts.find(area)->buffer; }
    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
    void compose(std::string text, std::uint64_t caret) {
        // Focus and composition are written straight into the Ui's state, in place of input
        // events. The new counter is computed from the old record before the assignment replaces
        // it.
        UiInternal::focus_state(ui).focused = area;
        PendingComposition& pending = UiInternal::input_refs(ui).composition;
        pending = PendingComposition{true, SecretString(text), std::nullopt, caret, pending.counter + 1};
        ui.mark_frame();
    }
    void end_composition() {
        PendingComposition& pending = UiInternal::input_refs(ui).composition;
        pending = PendingComposition{false, SecretString(), std::nullopt, 0, pending.counter + 1};
        ui.mark_frame();
    }
};

// Whatever road each layout takes (the edit log, the whole-text comparison), the buffer, its
// line sizes and the totals equal those of the text laid out whole.
TEST(ParagraphUpdates, IncrementalLayoutEqualsLayingTheTextOutWhole) {
    std::mt19937 random(24);
    // Answers a number from 0 to below - 1. The distribution includes both ends, and for 0 the
    // unsigned below - 1 would wrap to the largest value.
    const auto pick = [&](std::uint64_t below) {
        return std::uniform_int_distribution<std::uint64_t>(0, below == 0 ? 0 : below - 1)(random);
    };
    const char* words[] = {"cube", "a ", "longer words wrap ", "\n", "x\ny\n", "\n\n\n",
                           "\u05d0\u05d1 ", "1 2 3 "};
    std::string text;
    for (int i = 0; i < 1300; ++i)
        text += std::string(words[pick(std::size(words))]) + "line\n";
    Area a(text);
    a.lay_out();
    for (int step = 0; step < 120; ++step) {
        const std::uint64_t edits = 1 + pick(3);
        for (std::uint64_t e = 0; e < edits; ++e) {
            FieldText& field = a.field();
            const std::uint64_t at = field.floor_char_boundary(pick(field.len() + 1));
            // Now and then a stretch of hundreds of lines goes.
            switch (step % 40 == 39 && e == 0 ? 3 : pick(3)) {
                case 0:
                    field.replace(at, at, words[pick(std::size(words))]);
                    break;
                case 1:
                    // Removes at most 39 bytes. The start is already a character boundary, so
                    // rounding the end down never puts it before the start; an empty edit can come
                    // out.
                    field.replace(at, field.floor_char_boundary(std::min(field.len(), at + pick(40))),
                                  "");
                    break;
                case 2:
                    field.replace(at, at, "z");
                    break;
                // Reached in the first edit of steps 39, 79 and 119 and in no other way, since
                // pick(3) stops at 2.
                default:
                    field.replace(at, field.floor_char_boundary(std::min(field.len(), at + 6000)),
                                  "");
            }
        }
        a.lay_out();
        const std::string_view now = a.field().as_str();
        ASSERT_EQ(held(a.buffer()), expected(now, true)) << step;
        const LineSizes& sizes = UiInternal::text_state(a.ui).line_sizes.find(a.area)->sizes;
        const LineSizes whole = LineSizes::row_extents(a.buffer());
        ASSERT_EQ(sizes.total, whole.total) << step;
        std::vector<std::pair<float, std::uint32_t>> kept;
        std::vector<std::pair<float, std::uint32_t>> fresh;
        // Both sides are flattened before comparing: sizes kept up by edits may be cut into blocks
        // at other places than fresh ones, as long as no block exceeds kBlockItems. The extents
        // must match exactly, with no tolerance.
        for (const LineSizeBlock& block : sizes.blocks) {
            ASSERT_LE(block.items.size(), LineSizes::kBlockItems);
            for (const LineSizeItem& item : block.items)
                kept.emplace_back(item.extent, item.count);
        }
        for (const LineSizeBlock& block : whole.blocks)
            for (const LineSizeItem& item : block.items)
                fresh.emplace_back(item.extent, item.count);
        ASSERT_EQ(kept, fresh) << step;
        const VisibleTotals totals = *UiInternal::text_state(a.ui).line_totals.find(a.area);
        EXPECT_EQ(totals.lines, whole.visible_totals({}).lines) << step;
        EXPECT_EQ(totals.widest, whole.visible_totals({}).widest) << step;
    }
}

TEST(ParagraphUpdates, ATextThatGainsACarriageReturnIsComparedWhole) {
    Area a("ab\ncd");
    a.lay_out();
    // The field counts lines at line feeds only, the buffer breaks at the carriage return too:
    // the edit log would put "a\rb" into one paragraph.
    a.field().replace(1, 1, "\r");
    a.lay_out();
    EXPECT_THAT(held(a.buffer()),
                ElementsAre(ParagraphRecord{"a", LineEnding::Cr}, ParagraphRecord{"b", LineEnding::Lf},
                            ParagraphRecord{"cd", LineEnding::None}));
    // The text is now "a\rb\ncd", six bytes, so this appends. The edit has no carriage return
    // itself, but the field still counts 2 lines where the buffer has 3.
    a.field().replace(6, 6, "e");
    a.lay_out();
    EXPECT_EQ(held(a.buffer()), expected("a\rb\ncde", true));
}

TEST(ParagraphUpdates, ATextReplacedWholeIsComparedWhole) {
    Area a(numbered(40));
    a.lay_out();
    a.ui.set_input_text(a.area, numbered(41));
    a.lay_out();
    EXPECT_EQ(held(a.buffer()), expected(numbered(41), true));
}

TEST(ParagraphUpdates, ACompositionShowsInItsLineAndLeavesItAsItWas) {
    Area a("one\ntwo\nthree");
    a.lay_out();
    std::vector<bool> released_zeroed;
    // The observer captures nothing and reaches the vector through this static pointer. It checks
    // the whole capacity, so bytes past the string's length must be zero too.
    static std::vector<bool>* released = nullptr;
    released = &released_zeroed;
    SecretString::set_release_observer([](const char* buffer, std::size_t capacity) {
        released->push_back(std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; }));
    });

    a.compose("x\ny", 5);  // after the t of "two"
    a.lay_out();
    // The line break in the composition shows as a space, which keeps one paragraph in the buffer
    // for each line of the field.
    EXPECT_EQ(a.buffer().lines()[1].text(), "tx ywo");
    EXPECT_EQ(a.field().as_str(), "one\ntwo\nthree");
    // Drops what was released while composing, so that only the ending is counted.
    released_zeroed.clear();

    a.end_composition();
    a.lay_out();
    EXPECT_THAT(held(a.buffer()), ElementsAre(ParagraphRecord{"one", LineEnding::Lf},
                                              ParagraphRecord{"two", LineEnding::Lf},
                                              ParagraphRecord{"three", LineEnding::None}));
    EXPECT_EQ(UiInternal::text_state(a.ui).compositions.find(a.area), nullptr);
    // The vector is destroyed before the area, which was declared earlier and may still release
    // strings; an observer left in place would then write to a vector that is gone.
    SecretString::set_release_observer(nullptr);
    // The composition's copies went (the laid-out one and the pending one), zero-filled.
    EXPECT_THAT(released_zeroed, ElementsAre(true, true));
}

TEST(ParagraphUpdates, ACompositionOffsetMovesBackToACharacterBoundary) {
    Area a("\u00e9t\u00e9");  // é is two bytes
    a.compose("x", 1);
    const std::optional<CompositionForLayout> shown = UiInternal::composition_for_layout(a.ui);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->offset, 0u);
    a.lay_out();
    EXPECT_EQ(a.buffer().lines()[0].text(), "x\u00e9t\u00e9");

    // Beyond the text it goes to the end; in a text with a carriage return nowhere.
    a.compose("x", 99);
    // The text has 2 + 1 + 2 = 5 bytes, so 99 becomes 5.
    EXPECT_EQ(UiInternal::composition_for_layout(a.ui)->offset, a.field().len());
    a.field().replace(0, 0, "\r");
    EXPECT_FALSE(UiInternal::composition_for_layout(a.ui));
}

TEST(ParagraphUpdates, ACompositionLineBeyondTheBufferChangesNothing) {
    Area a("one\ntwo");
    a.lay_out();
    CompositionRecord planted;
    planted.line = 7;
    planted.line_text = "seven";
    UiInternal::text_state(a.ui).compositions.entry(a.area) = std::move(planted);
    a.field().replace(0, 0, "z");
    a.lay_out();
    EXPECT_EQ(held(a.buffer()), expected("zone\ntwo", true));
}

TEST(ParagraphUpdates, ARightToLeftLocaleRightAlignsParagraphsWithoutAStrongCharacter) {
    const auto aligns = [](const text::TextBuffer& buffer) {
        std::vector<bool> right;
        for (const text::BufferLine& line : buffer.lines())
            right.push_back(line.align() == text::Align::Right);
        return right;
    };
    Area a("123 456\nLatin first\n\u05d0\u05d1\u05d2\n", true);
    a.lay_out();
    // Digits and spaces are not strong characters, so the first paragraph goes right, as does the
    // empty one after the last line break. Latin and Hebrew letters are strong, so neither of
    // those paragraphs is set to Right.
    EXPECT_THAT(aligns(a.buffer()), ElementsAre(true, false, false, true));

    // After several edits with line breaks each changed paragraph is aligned where it ends
    // up, not where its range names it.
    a.field().replace(0, 0, "new\nlines\n");
    // The two inserted lines move the Latin paragraph from 1 to 3, where its 11 bytes become
    // digits. Aligning by its old number would touch "lines" at 1 instead.
    const std::uint64_t latin = *a.field().line_to_byte(3);
    a.field().replace(latin, latin + 11, "99");
    a.lay_out();
    EXPECT_EQ(a.buffer().lines()[3].text(), "99");
    EXPECT_THAT(aligns(a.buffer()), ElementsAre(false, false, true, true, false, true));

    // Labels keep their paragraphs' own alignment.
    const WidgetId label = a.ui.label(a.root, "123", Style{});
    a.lay_out();
    EXPECT_FALSE(UiInternal::text_state(a.ui).layouts.find(label)->buffer.lines()[0].align());
}

}  // namespace
}  // namespace vorla
