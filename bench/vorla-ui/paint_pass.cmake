# The paint pass: a scroller of 10,000 rows with 20 in view, 1,000 visible widgets, and
# 1,000 built-in icons with their allocations counted.
tarvolen_bench(vorla_ui_paint_pass_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_pass_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
