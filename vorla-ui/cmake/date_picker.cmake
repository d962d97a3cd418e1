# The wheel (a drum-style picker over a scroll container) and the date picker built on the
# calendar date and the wheels.
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES
  widgets/wheel.cpp
  widgets/wheel_offset.cpp
  widgets/date_picker.cpp
  widgets/date_picker_build.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/wheel_test.cpp
  tests/date_picker_test.cpp)
