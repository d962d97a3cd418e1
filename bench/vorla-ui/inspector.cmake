# The inspector: a closed inspector's event filter with its allocations counted, and an open
# panel's update over a 10,000-widget window.
tarvolen_bench(vorla_ui_inspector_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/inspector_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
