# Text fields in the layout pass: annotations, hidden lines and gutter widths before the engine runs,
# placeholders, ellipsis cuts and caret follow after the rect walk (text_fields_layout.cpp
# orders them, listed with the layout pass), and the gutter and fold placeholders painted.
list(APPEND VORLA_UI_SOURCES
  ui/annotations.cpp
  ui/caret_follow.cpp
  ui/ellipsis.cpp
  ui/fold_placeholders.cpp
  ui/fold_records.cpp
  ui/gutter_paint.cpp
  ui/gutter_widths.cpp
  ui/hidden_lines.cpp
  ui/placeholders.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/text_fields_layout_test.cpp)
