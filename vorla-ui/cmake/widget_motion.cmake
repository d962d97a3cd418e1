# Widget motion: property transitions, child moves and the animated heights. Appear motion,
# leaving widgets and the per-frame reading of motion are listed with building, the keyed
# rebuild and the layout pass.
list(APPEND VORLA_UI_SOURCES
  ui/child_moves.cpp
  ui/spring_slots.cpp
  ui/transition.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/widget_motion_test.cpp)
