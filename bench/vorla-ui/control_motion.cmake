# Control motion: the frame upkeep of an idle frame on 10,000 controls, its allocations
# counted, and a hover moving between two of them.
tarvolen_bench(vorla_ui_control_motion_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/control_motion_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
