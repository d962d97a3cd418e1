# The table: a build of 6 columns over 10,000 rows with a 240 px body scrolled to its middle,
# and new rows with the table's sort applied.
tarvolen_bench(vorla_ui_table_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_bench.cpp LIBS vorla_ui)
# Input: take_events of 10 UI events on 100 and on 100,000 rows.
tarvolen_bench(vorla_ui_table_events_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_events_bench.cpp LIBS vorla_ui)
