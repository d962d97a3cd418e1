# The layout pass over 10,000 widgets: a full pass, the skip path with its allocations
# counted, and the visible children of 10,000 ordered rows.
tarvolen_bench(vorla_ui_layout_pass_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_pass_bench.cpp LIBS vorla_ui)
