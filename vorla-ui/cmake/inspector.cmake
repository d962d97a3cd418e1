# The widget inspector: its panel Ui, the widget tree and details, event routing and picking,
# and the work counters and reads of a Ui it relies on.
list(APPEND VORLA_UI_SOURCES
  ui/inspect/inspect.cpp
  inspector/widget_tree_item.cpp
  inspector/detail_rows.cpp
  inspector/inspector.cpp
  inspector/inspector_panel.cpp
  inspector/inspector_events.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/inspector_test.cpp
  tests/inspector_details_test.cpp)
