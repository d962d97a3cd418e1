# Accessibility nodes: the node model and ids, nodes built from widgets, announcements and
# the overrides that stock widgets put on their Styles.
list(APPEND VORLA_UI_SOURCES
  ui/access/access_build.cpp
  access_node.cpp
  ui/access/announcements.cpp
  ui/access/property_grid_access.cpp
  ui/access/table_access.cpp
  ui/access/tree_view_access.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/access_build_test.cpp
  tests/access_node_test.cpp
  tests/stock_access_test.cpp)
