# An idle accessibility update of a 10,000-widget tree, and the update after a keystroke in
# a text area of 10,000 lines.
tarvolen_bench(vorla_ui_access_tree_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/access_tree_bench.cpp
  LIBS vorla_ui)
