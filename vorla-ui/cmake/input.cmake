# Input: the input events and the routing of each (pointer, wheel, keys, text, the input
# method, dropped files), chords and the shortcut table, hit testing with hover and the
# cursor, presses, clicks and drags, the window frame an app draws itself, and the seams of
# the areas input runs through (drag and drop, touch, tooltips, typing, text views).
list(APPEND VORLA_UI_SOURCES
  ui/chord.cpp
  ui/dnd.cpp
  ui/edit.cpp
  ui/file_hover.cpp
  ui/input.cpp
  ui/key_input.cpp
  ui/press.cpp
  ui/shortcuts.cpp
  ui/text_view.cpp
  ui/tooltip.cpp
  ui/touch.cpp
  ui/window_frame.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/chord_test.cpp
  tests/hit_test_test.cpp
  tests/input_routing_test.cpp
  tests/press_test.cpp)
