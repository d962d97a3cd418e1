# Accessibility tree updates, the copy of the tree a reader's bridge keeps, and the actions a
# screen reader asks for.
list(APPEND VORLA_UI_SOURCES
  ui/access/access_actions.cpp
  ui/access/access_tree_mirror.cpp
  ui/access/access_update.cpp
  ui/text_run_cache.cpp
  ui/access/text_runs.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/access_text_runs_test.cpp
  tests/access_tree_test.cpp)
