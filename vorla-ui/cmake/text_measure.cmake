# Text measure: every text widget laid out into its own shaping buffer with a measure
# record, paragraph updates from a field's edit log, paragraph extents and composition lines.
list(APPEND VORLA_UI_SOURCES
  ui/composition.cpp
  ui/fitted_line.cpp
  ui/paragraph_updates.cpp
  ui/rich_text_layout.cpp
  ui/text_layout.cpp
  ui/text_state.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/text_measure_test.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/paragraph_updates_test.cpp)
