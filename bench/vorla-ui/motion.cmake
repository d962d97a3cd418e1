# Motion: 1,000 running property transitions advanced in one frame, with its allocations
# counted, beside the same frame with none running; one four-lane spring step.
tarvolen_bench(vorla_ui_motion_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/motion_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
