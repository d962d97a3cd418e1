# Dialogs and the small composite builders: disclosure chevrons and colour swatches.
list(APPEND VORLA_UI_SOURCES
  ui/dialog.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/dialog_test.cpp)
