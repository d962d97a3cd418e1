# Bidi and edit keys: caret geometry over runs in visual order, text utilities (hit testing,
# grapheme starts, pasted lines) and the visual caret step.
list(APPEND VORLA_UI_SOURCES
  ui/bidi.cpp
  ui/access_runs.cpp
  ui/bidi_caret.cpp
  ui/edit_keys.cpp
  ui/rich.cpp
  ui/text_util.cpp
  ui/visual_step.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/access_runs_test.cpp
  tests/bidi_test.cpp
  tests/bidi_caret_test.cpp
  tests/edit_keys_test.cpp
  tests/rich_test.cpp
  tests/text_util_test.cpp
  tests/visual_step_test.cpp)
