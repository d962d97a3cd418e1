# The settings page's pass over its colour grid: eight unchanged colours set and built again.
tarvolen_bench(vorla_ui_property_grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/property_grid_bench.cpp LIBS vorla_ui)
