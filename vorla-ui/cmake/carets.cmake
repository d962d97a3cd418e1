# Carets and selections: the multi-caret store of the edited text input, the occurrence
# search, selections and inserted text, and the character filters of text inputs.
list(APPEND VORLA_UI_SOURCES
  char_filter.cpp
  ui/selection.cpp
  ui/text_search.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/carets_test.cpp
  tests/char_filter_test.cpp
  tests/text_search_test.cpp
  tests/selection_test.cpp)
