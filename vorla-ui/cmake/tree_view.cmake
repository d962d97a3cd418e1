# The tree view over the virtual list (items, rows, keys, drag and drop) and the spinner of
# its loading rows.
list(APPEND VORLA_UI_SOURCES
  widgets/tree_item.cpp
  widgets/tree_view.cpp
  widgets/tree_view_build.cpp
  widgets/tree_view_drop.cpp
  widgets/spinner.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/tree_view_test.cpp
  tests/spinner_test.cpp)
