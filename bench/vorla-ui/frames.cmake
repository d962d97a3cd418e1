# Frames: the window host's wake-up questions on an idle Ui of 10,000 widgets, with their
# allocations counted, and the frame painter over 10,000 widgets of which 90 % lie outside
# the window.
tarvolen_bench(vorla_ui_frames_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/frames_bench.cpp
  ${PROJECT_SOURCE_DIR}/vorla-ui/tests/allocation_count.cpp LIBS vorla_ui)
