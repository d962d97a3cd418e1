# A chart's life on screen: its marks, data transitions, pointer interaction and accessible
# label (the sources themselves are listed with the chart widget).
list(APPEND VORLA_UI_TEST_SOURCES
  tests/chart_marks_test.cpp)
list(APPEND VORLA_UI_SOURCES
  plot/chart_access.cpp
  plot/chart_pointer.cpp
  plot/chart_transition.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/chart_access_test.cpp
  tests/chart_pointer_test.cpp
  tests/chart_transition_test.cpp)
