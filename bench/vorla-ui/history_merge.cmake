# Folding a keystroke at 100 carets into the last undo group.
tarvolen_bench(vorla_ui_history_merge_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_merge_bench.cpp LIBS vorla_ui)
