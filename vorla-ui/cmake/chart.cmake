# The chart widget: the app's Chart with its builder and legend, the ChartWidget value with
# its labels, layout pass and painting, and the accessibility names the legend uses.
list(APPEND VORLA_UI_SOURCES
  plot/chart.cpp
  plot/chart_build.cpp
  plot/chart_labels.cpp
  plot/chart_layout.cpp
  plot/chart_legend.cpp
  plot/chart_marks.cpp
  plot/chart_paint.cpp
  plot/chart_widget.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/chart_build_test.cpp
  tests/chart_layout_test.cpp
  tests/chart_paint_test.cpp)
