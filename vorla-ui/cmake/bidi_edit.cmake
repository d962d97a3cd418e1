# Bidi and edit keys: caret geometry over runs in visual order, text utilities (hit testing,
# grapheme starts, pasted lines).
list(APPEND VORLA_UI_SOURCES
  ui/bidi.cpp
  ui/text_util.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/bidi_test.cpp
  tests/text_util_test.cpp)
