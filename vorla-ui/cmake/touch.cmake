# Touch: finger gestures (pans, widget drags, two-finger and trackpad gestures, releases),
# the fling, and selecting text with handles and the edit menu. Touch dispatch itself is
# ui/touch.cpp in the input fragment.
list(APPEND VORLA_UI_SOURCES
  ui/fling.cpp
  ui/touch_gestures.cpp
  ui/touch_select.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/touch_test.cpp)
