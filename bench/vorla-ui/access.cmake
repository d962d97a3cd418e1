# Accessibility nodes of a 10,000-widget tree.
tarvolen_bench(vorla_ui_access_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/access_bench.cpp
  LIBS vorla_ui)
