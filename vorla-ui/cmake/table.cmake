# The Table widget: its record, selection by row id and column machinery, cells, and the
# build of header, body rows and groups, totals and the frozen split.
list(APPEND VORLA_UI_SOURCES
  widgets/table.cpp
  widgets/table_body.cpp
  widgets/table_build.cpp
  widgets/table_cell.cpp
  widgets/table_columns.cpp
  widgets/table_edit.cpp
  widgets/table_events.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/table_test.cpp
  tests/table_build_test.cpp)
