# The undo history's pure helpers: replacements, restored carets, carets leaving a fold, and
# the character lookahead of the editing scanner.
list(APPEND VORLA_UI_SOURCES
  ui/char_lookahead.cpp
  ui/history_carets.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/history_helpers_test.cpp)
