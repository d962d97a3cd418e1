# The charts' arithmetic: series, axes and ticks, plot number texts, histograms, the data
# spans, reduction for painting and shape clipping; beside them the tests of the cached text
# indexes and group summaries.
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES
  plot/axis.cpp
  plot/chart_spans.cpp
  plot/dot_sieve.cpp
  plot/histogram.cpp
  plot/plot_number.cpp
  plot/reduce.cpp
  plot/series.cpp
  plot/shape.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/plot_axis_test.cpp
  tests/plot_dot_sieve_test.cpp
  tests/plot_histogram_test.cpp
  tests/plot_reduce_test.cpp
  tests/plot_series_test.cpp
  tests/plot_shape_test.cpp
  tests/plot_spans_test.cpp
  tests/text_indexes_test.cpp)
