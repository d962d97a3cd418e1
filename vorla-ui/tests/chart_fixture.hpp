#pragma once
// A Ui with the built-in fonts and a root column of 800 × 600 for chart tests, and small
// makers of series.

#include <string>
#include <vector>

#include "vorla-ui/font_content.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/tests/chart_widget_probe.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla::testing {

inline Series line_series(std::string name, std::vector<double> xs, std::vector<double> ys,
                          SeriesKind kind = SeriesKind::Line) {
    return Series(kind, std::move(name), std::move(xs), std::move(ys));
}

struct ChartPage {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    WidgetId root = ui.set_root(column(800, 600));

    explicit ChartPage(float scale = 1.0f) { ui.set_scale_factor(scale); }

    ChartIds build(const Chart& chart) {
        ChartIds ids;
        ui.rebuild([&](Ui& u) {
            const WidgetId top = u.set_root(column(800, 600));
            ids = u.chart(chart, top);
        });
        return ids;
    }
    ChartWidget& widget(const ChartIds& ids) { return *ui.custom_widget<ChartWidget>(ids.chart); }

    // Runs the widget's layout operation on a rectangle, as the layout pass does.
    void lay_out(ChartWidget& chart, Rect rect) {
        const FontSystemGuard guard = ui.lock_fonts();
        chart.layout(rect, LayoutContext{Instant{}, false, guard.content(), ui.scale_factor(), 0.0f});
    }
};

// A chart widget placed by hand: the plot is 1000 × 100 at (0, 0) and shows x 0..10 and
// y 0..100 (so a pixel is 0.01 x and 1 y), painted into `list` at scale 1.
struct HandPlacedPlot {
    ChartPage page;
    Theme theme = Theme::default_theme();
    ChartWidget widget{Chart{}, page.ui, theme};
    ChartWidgetProbe probe{widget};
    ChartSpans spans{{0, 10}, {0, 100}, {0, 100}};
    PaintList list;
    bool keep = false;
    Painter painter{list, 1.0f, keep};

    HandPlacedPlot() {
        probe.bounds() = Rect{0, 0, 1000, 120};
        probe.plot_rect() = Rect{0, 0, 1000, 100};
    }
};

}  // namespace vorla::testing
