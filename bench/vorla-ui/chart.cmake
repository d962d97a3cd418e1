# The chart widget on three 100,000-point lines in 800 x 400: the first layout with its
# reduction, a layout at rest and painting at rest; and painting a dot series of 100,000
# solve times, at rest and while the plot moves, with the dots it draws.
tarvolen_bench(vorla_ui_chart_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_bench.cpp LIBS vorla_ui)
