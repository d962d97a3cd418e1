/*
 * Checks the text the inspector shows for a widget: shortened labels, kind names, number and
 * colour forms, and the rows of its details. The formatting functions are called directly on
 * literal values, while the row tests build a small Ui, style a widget and look rows up by label.
 * Several forms are expected again inside whole rows, so a change to one of them can fail in both
 * places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/inspector/detail_rows.hpp"
#include "vorla-ui/inspector/widget_tree_item.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {
namespace {

using testing::InputWindow;

// The ellipsis marks dropped text, so a line end with nothing after it, as in "one\n" or
// "one\r\n", adds none, while "one\ntwo" does. Exactly 32 characters stay whole; the 33rd brings
// the ellipsis.
TEST(InspectorLabels, ShortTextKeepsTheFirstLineUpTo32Characters) {
    const std::string thirty_two(32, 'a');
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases{
        {thirty_two, thirty_two},
        {thirty_two + "b", thirty_two + "\u2026"},
        {"one\ntwo", "one\u2026"},
        {"one\n", "one"},
        {"one\r\n", "one"},
        {"one\r\ntwo", "one\u2026"},
        {"", ""},
        // 33 two-byte characters: 32 whole ones are kept.
        {[] {
             std::string s;
             for (int i = 0; i < 33; ++i) s += "\u00e9";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 32; ++i) s += "\u00e9";
             return s + "\u2026";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(short_label_text(c.text), c.shown) << c.text;
}

TEST(InspectorLabels, KindNamesQuoteTextsAndHidePasswords) {
    InputWindow w;
    Style secret;
    secret.password = true;
    const WidgetId empty = w.add(w.root, LabelContent{""}, {});
    const WidgetId button = w.add(w.root, ButtonContent{"Save"}, {});
    const WidgetId password = w.add(w.root, TextInputContent{FieldText("hunter2")}, secret);
    EXPECT_EQ(widget_kind_name(w.ui, w.root), "Panel");
    // An empty text still gets its quotes, which sets it apart from a kind shown without text,
    // such as the root's Panel.
    EXPECT_EQ(widget_kind_name(w.ui, empty), "Label \"\"");
    EXPECT_EQ(widget_kind_name(w.ui, button), "Button \"Save\"");
    // The style's password flag replaces the field's real text with a fixed placeholder.
    EXPECT_EQ(widget_kind_name(w.ui, password), "TextInput \"<secret>\"");

    const TreeItem item = widget_tree_item(w.ui, w.root);
    EXPECT_EQ(item.id, packed_widget_id(w.root));
    ASSERT_EQ(item.children.size(), 3u);
    EXPECT_EQ(item.children[1].label, "Button \"Save\"");
    // The flag stays false even though the item lists its three children.
    EXPECT_FALSE(item.has_children);
}

TEST(InspectorDetails, NumberAndColourForms) {
    // short_number drops a zero fraction, while debug_number keeps one decimal and turns to an
    // exponent for a tiny value.
    EXPECT_EQ(short_number(12.0f), "12");
    EXPECT_EQ(short_number(0.5f), "0.5");
    EXPECT_EQ(short_number(1.25f), "1.25");
    EXPECT_EQ(debug_number(4.0f), "4.0");
    EXPECT_EQ(debug_number(2.5f), "2.5");
    EXPECT_EQ(debug_number(0.00005f), "5e-5");
    // Channels are scaled to 255 and rounded: 0.302 gives 77, or 4D, and an alpha of 0.5 gives
    // 127.5, which becomes 128, or 80.
    EXPECT_EQ(color_text({0.302f, 0.553f, 0.949f, 1.0f}), "#4D8DF2FF");
    EXPECT_EQ(color_text({1.0f, 1.0f, 1.0f, 0.5f}), "#FFFFFF80");
    // Channels outside 0 to 1 are clamped: 2 becomes FF and -1 becomes 00.
    EXPECT_EQ(color_text({2.0f, -1.0f, 0.0f, 1.0f}), "#FF0000FF");
    EXPECT_EQ(length_text(StyleLength::percent(50.0f)), "50%");
    EXPECT_EQ(length_text(StyleLength::automatic()), "auto");
    EXPECT_EQ(length_text(StyleLength::fraction(1.0f)), "content");
    EXPECT_EQ(sides_text({StyleLength::px(0), StyleLength::px(0), StyleLength::px(0),
                          StyleLength::px(1)}),
              "0 0 0 1 (left right top bottom)");
}

std::vector<std::string> labels(const std::vector<DetailRow>& rows) {
    std::vector<std::string> out;
    for (const DetailRow& row : rows) out.push_back(row.label);
    return out;
}

// Takes the first row with this label. The marker for a missing row keeps it distinct from a row
// whose value is empty.
std::string value_of(const std::vector<DetailRow>& rows, const std::string& label) {
    for (const DetailRow& row : rows)
        if (row.label == label) return row.value;
    return "<no row>";
}

// No layout runs here, so the root has no rect to show, and with a default style no optional row
// appears.
TEST(InspectorDetails, ABareRootHasFourRows) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root({});
    const std::vector<DetailRow> rows = detail_rows(ui, root);
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Kind", "Id", "Rect", "Tree"}));
    EXPECT_EQ(value_of(rows, "Rect"), "not laid out");
    EXPECT_EQ(value_of(rows, "Tree"), "0 children, parent none");
}

TEST(InspectorDetails, RowsShowWhatDiffersFromTheDefaults) {
    InputWindow w;
    Style style = testing::placed(0.5f, 1.5f, 2.5f, 10.4f);
    style.layout.size = {StyleLength::percent(50.0f), StyleLength::automatic()};
    style.layout.flex_grow = 1.0f;
    style.layout.flex_shrink = 0.0f;
    style.layout.padding = {StyleLength::px(0), StyleLength::px(0), StyleLength::px(0),
                            StyleLength::px(1)};
    // Radii use the debug_number form, so 4 reads "4.0", unlike Grow below, which reads "1".
    style.corner_radii = CornerRadii{4.0f, 2.5f, 0.0f, 0.00005f};
    style.disabled = true;
    style.font_size = 15.0f;
    style.tooltip = "first\nsecond";
    style.background = Rgba{0.302f, 0.553f, 0.949f, 1.0f};
    const WidgetId widget = w.panel(w.root, style);
    // A background with zero alpha paints nothing and must give no Background row, even though the
    // style sets one.
    Style clear;
    clear.background = Rgba{1, 1, 1, 0};
    const WidgetId transparent = w.panel(w.root, clear);
    w.ui.set_error_text(widget, std::string("too long"));
    w.lay_out();

    const std::vector<DetailRow> rows = detail_rows(w.ui, widget);
    EXPECT_EQ(value_of(rows, "Tree"), "0 children, parent Panel");
    EXPECT_EQ(value_of(rows, "State"), "disabled, invalid: too long");
    EXPECT_EQ(value_of(rows, "Background"), "#4D8DF2FF");
    EXPECT_EQ(value_of(rows, "Radius"), "[4.0, 2.5, 0.0, 5e-5]");
    EXPECT_EQ(value_of(rows, "Tooltip"), "first\u2026");
    EXPECT_EQ(value_of(rows, "Size"), "50% x auto");
    EXPECT_EQ(value_of(rows, "Padding"), "0 0 0 1 (left right top bottom)");
    EXPECT_EQ(value_of(rows, "Grow"), "1");
    EXPECT_EQ(value_of(rows, "Shrink"), "0");
    EXPECT_EQ(value_of(rows, "Position"), "Absolute");
    // The first 22 characters end inside the third part, so the rest of the font text is left
    // unchecked.
    EXPECT_EQ(value_of(rows, "Font").substr(0, 22), "15 px, Weight(400), li");
    EXPECT_EQ(value_of(detail_rows(w.ui, transparent), "Background"), "<no row>");
}

}  // namespace
}  // namespace vorla
