# Setting a single-line field's text in a window of 1,000 widgets: shaped in place, with no
# layout engine run; beside it the same for a multi-line field, which is laid out again.
tarvolen_bench(vorla_ui_field_reshape_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_reshape_bench.cpp LIBS vorla_ui)
