# UI core: the Ui object and its handles, widget nodes and side tables, themes and palettes,
# Style and the style sheet, and the built-in wording.
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES
  palette.cpp
  theme.cpp
  style.cpp
  style_sheet.cpp
  wording.cpp
  ui/clipboard.cpp
  ui/node_table.cpp
  ui/scoped.cpp
  theme_id.cpp
  ui/tree.cpp
  ui/ui.cpp
  ui/widget_hooks.cpp
  widget_id.cpp
  ui/widget_kind.cpp
  ui/widget_node.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/clipboard_test.cpp
  tests/side_table_test.cpp
  tests/style_test.cpp
  tests/style_sheet_test.cpp
  tests/theme_test.cpp
  tests/ui_handles_test.cpp
  tests/widget_hooks_test.cpp
  tests/widget_node_test.cpp
  tests/wording_test.cpp)
