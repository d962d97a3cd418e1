# The colour picker: HSV conversions, its three bitmaps and the popup with its events.
list(APPEND VORLA_UI_SOURCES
  picker/color_picker.cpp
  hsv.cpp
  picker/picker_bitmaps.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/color_picker_test.cpp
  tests/picker_bitmaps_test.cpp)
