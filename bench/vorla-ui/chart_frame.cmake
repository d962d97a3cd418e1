# The plot of a dot series of 100,000 solve times drawn through the renderer on Mesa's
# software rasteriser: the dots the chart chooses against a dot for every kept point.
tarvolen_bench(vorla_ui_chart_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_frame_bench.cpp
  LIBS vorla_render vorla_ui)
