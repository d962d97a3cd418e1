# The tree view: set_items of 100,000 items all expanded, one toggle in that tree, and a
# spinner's paint with its allocations counted.
tarvolen_bench(vorla_ui_tree_view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_view_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
