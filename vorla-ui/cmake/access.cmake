# Accessibility nodes: the node model and ids, nodes built from widgets, announcements and
# the overrides that stock widgets put on their Styles.
list(APPEND VORLA_UI_SOURCES
  ui/access/access_build.cpp
  ui/access/access_node.cpp
  ui/access/announcements.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/access_build_test.cpp
  tests/access_node_test.cpp)
