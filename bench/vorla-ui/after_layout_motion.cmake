# After-layout motion: the input-driven frame upkeep with nothing active, and placing 20 open
# anchored popups.
tarvolen_bench(vorla_ui_after_layout_motion_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/after_layout_motion_bench.cpp LIBS vorla_ui)
