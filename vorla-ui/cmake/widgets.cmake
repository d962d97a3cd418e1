# Stock widgets' models: the table model (rows, sort, groups, display rows), the cell order
# and cell numbers, column summaries, value checks and text editing options.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORLA_WIDGETS_ICU REQUIRED IMPORTED_TARGET icu-uc)
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES
  blanks.cpp
  text/lower_case.cpp
  cell_number.cpp
  widgets/cell_order.cpp
  widgets/column_summary.cpp
  widgets/vec_model.cpp
  widgets/vec_model_refresh.cpp
  widgets/validator.cpp
  ui/text_edit_config.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt PkgConfig::VORLA_WIDGETS_ICU)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/cell_number_test.cpp
  tests/cell_order_test.cpp
  tests/column_summary_test.cpp
  tests/vec_model_test.cpp
  tests/vec_model_groups_test.cpp
  tests/validator_test.cpp
  tests/text_edit_config_test.cpp)

# What the fuzzers reach of vorla-ui: the cell order and numbers, and colours (for the app's
# settings). Blanks test white space by the field text's rule, which brings the field text
# and, through its password text, the text buffer and shaping.
tarvolen_fuzz_library(vorla_ui_fuzz_code
  SOURCES base/invariant.cpp blanks.cpp text/lower_case.cpp cell_number.cpp
          widgets/cell_order.cpp color/color.cpp
          field_text.cpp field_text_positions.cpp rope/rope.cpp rope/chunked_text.cpp text/secret.cpp
          text/text_buffer.cpp text/shaping.cpp text/word_cache.cpp text/font_database.cpp
          base/wipe_bytes.cpp
  LIBS fmt::fmt PkgConfig::VORLA_WIDGETS_ICU PkgConfig::VORLA_ICU PkgConfig::vorla_text_libs)
tarvolen_fuzzer(vorla_ui_fuzz_cell_order SOURCE ${CMAKE_CURRENT_LIST_DIR}/../fuzz/cell_order_fuzz.cpp
                SEEDS ${CMAKE_CURRENT_LIST_DIR}/../fuzz/seeds/cell_order
                LIBS vorla_ui_fuzz_code SECONDS 20)
