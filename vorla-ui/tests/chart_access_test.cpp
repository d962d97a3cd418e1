/*
 * Sets a chart widget's fields through its probe and reads the sentence that assistive technology
 * gets. The label is put together from the visible series, the axis titles and the spans in view,
 * unless the chart has a description, which replaces it entirely.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/tests/chart_fixture.hpp"

namespace vorla {
namespace {

using testing::line_series;

TEST(ChartAccess, TheLabelNamesVisibleSeriesAndTheRangesInView) {
    testing::HandPlacedPlot p;
    ChartWidget& w = p.widget;
    p.probe.series() = {line_series("single", {1, 2}, {10, 12}),
                        line_series("ao5", {1, 2}, {11, 11}),
                        line_series("ao12", {1, 2}, {11, 12})};
    p.probe.x_axis().title = "solve";
    p.probe.y_axis().title = "seconds";
    // The third span belongs to the right axis and is left out of the label while the chart has
    // none.
    p.probe.view() = ChartSpans{{0.5, 12.5}, {0, 13.65}, {0, 1}};
    EXPECT_EQ(w.access_label_text(), "Chart of single, ao5, ao12; solve from 0.500 to 12.500, seconds from 0 to 13.650");

    // Every series hidden, no titles, a right axis.
    for (Series& s : p.probe.series())
        s.visible = false;
    // Without titles the axes are called x and y, and the right one is told apart by its closing
    // words.
    p.probe.x_axis().title.clear();
    p.probe.y_axis().title.clear();
    p.probe.has_right_axis() = true;
    p.probe.view() = ChartSpans{{0, 10}, {1, 2}, {-3, 4}};
    EXPECT_EQ(w.access_label_text(), "Chart of ; x from 0 to 10, y from 1 to 2, y from -3 to 4 on the right");

    // Without a view the fitted spans are told.
    p.probe.view().reset();
    p.probe.auto_spans() = ChartSpans{{1, 2}, {3, 4}, {5, 6}};
    p.probe.has_right_axis() = false;
    EXPECT_EQ(w.access_label_text(), "Chart of ; x from 1 to 2, y from 3 to 4");

    p.probe.description() = "How the session's times spread";
    EXPECT_EQ(w.access_label_text(), "How the session's times spread");

    // access() must replace the generic role the node starts with and give it the same label text.
    AccessNode node(AccessRole::generic_container);
    w.access(node);
    EXPECT_EQ(node.role, AccessRole::figure);
    EXPECT_EQ(*node.text(AccessProp::label), "How the session's times spread");
}

}  // namespace
}  // namespace vorla
