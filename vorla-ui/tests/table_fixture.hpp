#pragma once
// A table in a laid-out window, 800 × 600 unless the test resizes it: columns "A", "B", "C",
// "D" of 100 px, rows 24 high,
// built inside a rebuild as an app's view builds it, with the scroll and rect reads that the
// table's tests make of the result.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla::testing {

inline const TableEvent changed{TableEvent::Changed{}};
inline const TableEvent columns_changed{TableEvent::ColumnsChanged{}};

inline std::vector<Column> four_columns() {
    return {{"A", 100.0f}, {"B", 100.0f}, {"C", 100.0f}, {"D", 100.0f}};
}

// Row i has id 1000 + i and cells "a<i>", "<i>", "c<i % 3>", "d".
inline std::vector<ModelRow> numbered_rows(std::size_t count) {
    std::vector<ModelRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back(
            {1000 + i,
             {"a" + std::to_string(i), std::to_string(i), "c" + std::to_string(i % 3), "d"}});
    return rows;
}

struct TableWindow {
    Ui ui{Fonts()};
    Table table{four_columns(), 24.0f};
    TableWidgets widgets;
    // The window's size, logical pixels, and the root's style in it.
    float width = 800.0f;
    float height = 600.0f;
    Style window = placed(0, 0, 800, 600);

    explicit TableWindow(float scale = 1.0f) { ui.set_scale_factor(scale); }

    void build() {
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(window);
            widgets = table.build(u, root);
        });
    }
    void lay_out() { (void)ui.layout(width * ui.scale_factor(), height * ui.scale_factor()); }
    // The first two frames of a window: built before and after a layout.
    void show() {
        build();
        lay_out();
        build();
        lay_out();
    }
    // Gives the body a viewport `height` logical pixels high, whatever the header takes.
    void fit_body(float height) {
        table.style.layout.size.height = StyleLength::px(600.0f);
        show();
        const float body = ui.rect(widgets.body.viewport)->height / ui.scale_factor();
        table.style.layout.size.height = StyleLength::px(600.0f - body + height);
        show();
    }
    void scroll(float y) {
        UiInternal::scroll_state(ui).offsets.entry(widgets.body.viewport) = Point{0.0f, y};
        ui.mark_frame();
        lay_out();
    }

    std::vector<std::uint64_t> built_rows() const {
        std::vector<std::uint64_t> rows;
        for (const ListRow& row : widgets.body.rows)
            rows.push_back(row.row);
        return rows;
    }
    WidgetId row_widget(std::uint64_t display_row) const {
        for (const ListRow& row : widgets.body.rows)
            if (row.row == display_row) return row.widget;
        return WidgetId::none();
    }
    const Style& style_of(WidgetId id) const { return ui.node(id).build.given_style; }
    bool is_label(WidgetId id) const {
        return std::holds_alternative<LabelContent>(ui.node_text(id));
    }
};

}  // namespace vorla::testing
