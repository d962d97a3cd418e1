# The virtual list: a rebuild of a 1,000,000-row list against a 1,000-row one, each in a
# 600 px viewport scrolled to its middle.
tarvolen_bench(vorla_ui_virtual_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/virtual_list_bench.cpp
               LIBS vorla_ui)
