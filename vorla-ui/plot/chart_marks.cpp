#include "vorla-ui/plot/chart_widget.hpp"

namespace vorla {

// The marks' painting comes with the chart's marks; until then a chart shows none.
void ChartWidget::paint_marks(MeshPainter&, const Theme&, const ChartSpans&, bool) const {}

}  // namespace vorla
