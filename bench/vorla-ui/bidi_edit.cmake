# Highlight rectangles of a range at the end of a long laid-out text (found by bisection),
# and one visual caret step in a multi-line input of many rows.
tarvolen_bench(vorla_ui_bidi_edit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bidi_edit_bench.cpp LIBS vorla_ui)
