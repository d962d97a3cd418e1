# The flexbox and grid layout engine.
list(APPEND VORLA_UI_SOURCES
  flex/flex_error.cpp
  flex/tree.cpp
  flex/flexbox.cpp
  flex/grid.cpp)
find_package(fmt REQUIRED)
list(APPEND VORLA_UI_PRIVATE_LIBS fmt::fmt)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/flex_layout_test.cpp
  tests/flex_tree_test.cpp
  tests/flex_property_test.cpp)
