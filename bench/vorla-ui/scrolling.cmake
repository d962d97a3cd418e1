# Scrolling: a wheel delta routed through 20 nested scroll containers, its allocations
# counted; a frame with 100 smooth scrolls running beside the same frame with none.
tarvolen_bench(vorla_ui_scrolling_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrolling_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
