# Touch on a 10,000-row list: a scrolling finger's moves and the first touch's target
# snapping, with the heap allocations of the loop counted.
tarvolen_bench(vorla_ui_touch_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/touch_bench.cpp
          ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp
  LIBS vorla_ui)
