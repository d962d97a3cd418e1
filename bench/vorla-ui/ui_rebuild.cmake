# The keyed rebuild: an unchanged rebuild of 10,000 widgets, 1,000 keyed rows reversed, and
# removing 10,000 widgets.
tarvolen_bench(vorla_ui_rebuild_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rebuild_bench.cpp LIBS vorla_ui)
