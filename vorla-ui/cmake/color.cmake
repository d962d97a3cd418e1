# Colours as hex digit texts.
list(APPEND VORLA_UI_SOURCES color/color.cpp)
list(APPEND VORLA_UI_TEST_SOURCES tests/color_test.cpp)
