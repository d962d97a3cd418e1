# The number field, the icon buttons it steps with, and the accessible names and overrides
# that controls give their widgets.
list(APPEND VORLA_UI_SOURCES
  ui/access_label.cpp
  ui/icon_button.cpp
  widgets/number_field.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/access_label_test.cpp
  tests/number_field_test.cpp)
