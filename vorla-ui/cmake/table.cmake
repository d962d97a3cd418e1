# The Table widget: its record, selection by row id and column machinery, cells, and the
# build of header, body rows and groups, totals and the frozen split.
list(APPEND VORLA_UI_SOURCES
  widgets/clipboard_text.cpp
  widgets/table.cpp
  widgets/table_body.cpp
  widgets/table_build.cpp
  widgets/table_cell.cpp
  widgets/table_clipboard.cpp
  widgets/table_columns.cpp
  widgets/table_edit.cpp
  widgets/table_events.cpp
  widgets/table_keys.cpp
  widgets/table_navigation.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/table_test.cpp
  tests/table_build_test.cpp
  tests/table_access_test.cpp
  tests/table_input_test.cpp)
tarvolen_fuzz_library(vorla_ui_fuzz_clipboard_code SOURCES widgets/clipboard_text.cpp)
tarvolen_fuzzer(vorla_ui_fuzz_clipboard_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/../fuzz/clipboard_text_fuzz.cpp
                SEEDS ${CMAKE_CURRENT_LIST_DIR}/../fuzz/seeds/clipboard_text
                LIBS vorla_ui_fuzz_clipboard_code SECONDS 20)
