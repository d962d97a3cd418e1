# The property grid: typed values, the editors it keeps per property, building its rows
# and category headers, and turning events into changes.
list(APPEND VORLA_UI_SOURCES
  widgets/property_value.cpp
  widgets/property_editor.cpp
  widgets/property_grid_build.cpp
  widgets/property_grid_events.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/property_grid_test.cpp)
