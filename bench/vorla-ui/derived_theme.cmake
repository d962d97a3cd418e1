# Deriving a whole theme from seed colours, with every contrast search it runs.
tarvolen_bench(vorla_ui_derived_theme_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/derived_theme_bench.cpp LIBS vorla_ui)
