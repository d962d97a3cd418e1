# The layout pass: pending events and wake-ups, the frame pass with its named steps, the
# geometry and scroll queries, and the seams of the areas that fill the pass's steps (frame
# upkeep, input-driven upkeep, after-layout steps, text fields, text measure, motion).
list(APPEND VORLA_UI_SOURCES
  ui/after_layout.cpp
  ui/frame_upkeep.cpp
  ui/geometry.cpp
  ui/input_upkeep.cpp
  ui/motion_frame.cpp
  ui/pending_events.cpp
  ui/text_fields_layout.cpp
  ui/text_measure.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/pending_events_test.cpp
  tests/layout_pass_test.cpp
  tests/geometry_test.cpp)
