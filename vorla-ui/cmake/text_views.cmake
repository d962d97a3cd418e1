# Text views: folds and the line-number gutter, the display of a text input (composition
# and mask) with its offset maps, and text view geometry (text_view.cpp, listed with input).
list(APPEND VORLA_UI_SOURCES
  ui/display_text.cpp
  ui/fold_commands.cpp
  ui/folds.cpp
  ui/gutter.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/folds_test.cpp
  tests/text_view_test.cpp)
