# Field text: the text of text inputs (plain or a persistent rope), its edit log, changes
# since a revision, positions, and password text.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORLA_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
find_package(fmt REQUIRED)

list(APPEND VORLA_UI_SOURCES
  field_text.cpp
  field_text_changes.cpp
  field_text_positions.cpp
  rope/rope.cpp
  rope/chunked_text.cpp
  text/secret.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt PkgConfig::VORLA_ICU)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/rope_test.cpp
  tests/secret_test.cpp
  tests/field_text_test.cpp
  tests/field_text_changes_test.cpp
  tests/field_text_positions_test.cpp)
# Counts allocations by replacing the global operator new.
list(APPEND VORLA_UI_TEST_ALONE tests/allocation_count.cpp)
