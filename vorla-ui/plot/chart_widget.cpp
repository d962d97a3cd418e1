/*
 * Builds a chart's widget value from the app's Chart and hands the running state of the old value
 * to each rebuilt one. The fitted spans and reduced points survive a rebuild only if the inputs
 * are the same, and changing a series' visibility drops the fitted spans and the reduction key.
 * The remaining functions answer which spans and colours apply now and reduce a list of series for
 * painting.
 */
#include "vorla-ui/plot/chart_widget.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/theme.hpp"

namespace vorla {

// A series on the right side, even a hidden one, is enough for the chart to have a right axis when
// the Chart sets none.
ChartWidget::ChartWidget(const Chart& chart, const Ui& ui, const Theme& theme)
    : x_axis_(chart.x_axis),
      y_axis_(chart.y_axis),
      right_axis_(chart.right_axis.value_or(Axis{})),
      series_(chart.series),
      marks_(chart.marks),
      description_(chart.description),
      palette_(theme.chart),
      locale_(ui.locale()),
      transition_motion_(chart.transition),
      label_size_(0.85f * ui.theme().typography.body_size),
      has_right_axis_(chart.right_axis.has_value() ||
                      std::ranges::any_of(
                          chart.series, [](const Series& s) { return s.side == AxisSide::Right; })),
      stacked_(chart.stacked),
      line_height_factor_(ui.theme().typography.body_line_height) {}

namespace {

// Decides whether cached spans and reduced points may be kept, so an axis field that affects
// either must be compared here.
bool same_axis(const Axis& a, const Axis& b) {
    return a.scale == b.scale && a.whole == b.whole && a.title == b.title && a.range == b.range && a.bounds == b.bounds;
}

}  // namespace

bool ChartWidget::same_inputs(const ChartWidget& other) const {
    if (series_.size() != other.series_.size() || stacked_ != other.stacked_ ||
        has_right_axis_ != other.has_right_axis_ || !same_axis(x_axis_, other.x_axis_) ||
        !same_axis(y_axis_, other.y_axis_) || !same_axis(right_axis_, other.right_axis_))
        return false;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const Series& a = series_[i];
        const Series& b = other.series_[i];
        // Compares the lists by pointer, which costs the same however long they are; a new list
        // with equal contents counts as changed.
        if (a.xs != b.xs || a.ys != b.ys || a.boxes != b.boxes || a.visible != b.visible || a.side != b.side ||
            a.kind != b.kind)
            return false;
    }
    return true;
}

// State is gathered in the rebuilt value, which then replaces this one. Members not named here,
// such as series_ and bounds_, therefore end up with the rebuilt value's contents.
void ChartWidget::carry_over(ChartWidget&& rebuilt) {
    rebuilt.view_ = view_;
    rebuilt.hover_point_ = hover_point_;
    rebuilt.hover_items_ = std::move(hover_items_);
    rebuilt.drag_ = drag_;
    rebuilt.moved_ = moved_;
    // These three numbers must travel with transition_, because its progress is computed from
    // them.
    rebuilt.transition_target_ = transition_target_;
    rebuilt.transition_start_ = transition_start_;
    rebuilt.transition_value_ = transition_value_;
    rebuilt.transition_ = std::move(transition_);
    if (same_inputs(rebuilt)) {
        rebuilt.auto_spans_ = auto_spans_;
        rebuilt.reduced_series_ = std::move(reduced_series_);
        rebuilt.reduction_key_ = reduction_key_;
    }
    rebuilt.reductions_ = reductions_;
    rebuilt.grid_ = std::move(grid_);
    // The sieve checks its remembered answers against the dots it is given, whatever the data.
    rebuilt.dot_sieve_ = std::move(dot_sieve_);
    // The shaped labels go on as a cache: the next layout takes back those it lays out again.
    rebuilt.label_pool_ = std::move(label_pool_);
    // Must follow the move of the pool, which would otherwise overwrite the labels given here.
    give_labels(rebuilt.label_pool_);
    *this = std::move(rebuilt);
}

void ChartWidget::give_labels(LabelPool& pool) {
    auto give = [&](std::optional<LaidOutText>& text) {
        if (text) pool.give(std::move(*text));
        // A moved-from optional still holds a value, so it is emptied explicitly.
        text.reset();
    };
    give(x_title_text_);
    give(y_title_text_);
    give(right_title_text_);
    for (std::vector<TickLabel>* ticks : {&x_ticks_, &y_ticks_, &right_ticks_}) {
        for (TickLabel& tick : *ticks) pool.give(std::move(tick.label));
        ticks->clear();
    }
    for (std::optional<LaidOutText>& label : mark_labels_)
        give(label);
    mark_labels_.clear();
    for (HoverLabel& label : hover_labels_)
        pool.give(std::move(label.label));
    hover_labels_.clear();
}

bool ChartWidget::reset_view() {
    if (moved_) return false;
    view_.reset();
    return true;
}

bool ChartWidget::set_series_visible(std::size_t i, bool visible) {
    if (i >= series_.size()) return false;
    series_[i].visible = visible;
    // Until these are made again, current_spans computes the spans from the data. A pan or zoom in
    // view_ stays in force.
    auto_spans_.reset();
    reduction_key_.reset();
    return true;
}

ChartSpans ChartWidget::data_spans() const {
    // Qualified because the member of the same name hides the free function.
    return vorla::data_spans(x_axis_, y_axis_, right_axis_, series_, stacked_);
}

ChartSpans ChartWidget::current_spans() const {
    if (view_) return *view_;
    if (auto_spans_) return *auto_spans_;
    // The result is not stored, so each call that gets this far walks all the data again.
    return data_spans();
}

Rgba ChartWidget::series_color(std::span<const Series> shown, std::size_t i) const {
    if (i < shown.size() && shown[i].color) return *shown[i].color;
    if (i < series_.size() && series_[i].color) return *series_[i].color;
    // The palette repeats after its 8 colours: series 9 takes entry 1.
    return palette_[i % palette_.size()];
}

void ChartWidget::reduce_series(std::span<const Series> list, const ChartSpans& spans, std::uint32_t width,
                                std::uint32_t height, std::vector<std::vector<PlotPoint>>& out) {
    // Resizing keeps the lists that remain, and with them their capacity.
    out.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].reduce_for_paint(x_axis_, y_axis_, right_axis_, spans, width, height, grid_,
                                 out[i]);
}

std::vector<std::size_t> ChartWidget::series_of_kind(std::span<const Series> list, SeriesKind kind) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].visible && list[i].kind == kind) found.push_back(i);
    return found;
}

}  // namespace vorla
