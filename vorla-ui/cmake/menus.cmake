# Stock controls: the virtual list, the popup menu, the select built on it and the segmented
# control.
list(APPEND VORLA_UI_SOURCES
  widgets/virtual_list.cpp
  widgets/menu.cpp
  widgets/select.cpp
  widgets/segmented.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/virtual_list_test.cpp
  tests/menu_test.cpp
  tests/select_test.cpp
  tests/segmented_test.cpp)
