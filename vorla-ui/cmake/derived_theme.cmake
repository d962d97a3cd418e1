# Themes derived from seed colours, with their contrast arithmetic.
list(APPEND VORLA_UI_SOURCES
  derived_theme.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/derived_theme_test.cpp)
