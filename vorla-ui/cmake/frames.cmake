# Frames and popups: the frame painter with its paint order, the caret blink, the window
# host's wake-up questions, the shared input operations (popover dismissal, the input
# method's area, the clipboard as input reads it, claimed actions).
list(APPEND VORLA_UI_SOURCES
  ui/blink.cpp
  ui/frame_paint.cpp
  ui/frame_wakeups.cpp
  ui/shared_input.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/dnd_test.cpp
  tests/frame_paint_test.cpp
  tests/frame_wakeups_test.cpp
  tests/shared_input_test.cpp)
