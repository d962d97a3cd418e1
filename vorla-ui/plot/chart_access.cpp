// The chart's accessible label: the app's description, else a sentence of the visible
// series and the ranges in view.

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/plot/plot_number.hpp"

namespace vorla {

// Gives the chart its role and label for assistive technology. access asks access_label_text for
// the text, which returns a non-empty description_ unchanged and otherwise joins the names
// gathered here with the title and ends of each axis. Hidden series are left out, and the rest
// keep their list order.
std::vector<std::string> ChartWidget::visible_series_names(std::span<const Series> list) {
    std::vector<std::string> names;
    for (const Series& s : list)
        if (s.visible) names.push_back(s.name);
    return names;
}

std::string ChartWidget::access_label_text() const {
    if (!description_.empty()) return description_;
    const ChartSpans spans = current_spans();
    std::string label = "Chart of ";
    const std::vector<std::string> names = visible_series_names(series_);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) label += ", ";
        label += names[i];
    }
    label += "; ";
    // Appends one axis to `label`, captured by reference, so the calls below must run in reading
    // order: "x from 0 to 60", then y, then the right axis if there is one.
    auto range = [&](const Axis& axis, const char* untitled, const PlotSpan& span) {
        label += axis.title.empty() ? std::string(untitled) : axis.title;
        label += " from ";
        label += format_plot_number(span.lo, locale_);
        label += " to ";
        label += format_plot_number(span.hi, locale_);
    };
    range(x_axis_, "x", spans.x);
    label += ", ";
    range(y_axis_, "y", spans.left);
    if (has_right_axis_) {
        label += ", ";
        range(right_axis_, "y", spans.right);
        label += " on the right";
    }
    return label;
}

}  // namespace vorla

namespace vorla {

void ChartWidget::access(AccessNode& node) {
    node.role = AccessRole::figure;
    node.set_text(AccessProp::label, access_label_text());
}

}  // namespace vorla
