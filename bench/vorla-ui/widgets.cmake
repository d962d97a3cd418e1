# The table model on 100,000 rows of 6 cells: building with ids, sorting by a number column
# and by a natural-order text column, and finding a row id's display row.
tarvolen_bench(vorla_ui_table_model_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_model_bench.cpp LIBS vorla_ui)
