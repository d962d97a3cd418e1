# A chart's life on three 100,000-point lines in 1,000 x 400: a rebuild with unchanged data,
# one frame of a data transition and the pointer read-out.
tarvolen_bench(vorla_ui_chart_life_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_life_bench.cpp LIBS vorla_ui)
