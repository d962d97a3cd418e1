# Widget building: the build routine and its builders, widget properties, custom widgets, the
# editing key map, the layout tree over the layout engine, and the seams that later areas of
# the Ui fill (rebuild matching, motion, focus, pointer, carets, undo, layout pass).
list(APPEND VORLA_UI_SOURCES
  style_layout.cpp
  ui/animation.cpp
  ui/appear.cpp
  ui/build.cpp
  ui/carets.cpp
  ui/custom_widget.cpp
  ui/edit_key_map.cpp
  ui/focus.cpp
  ui/layout_pass.cpp
  ui/layout_tree.cpp
  ui/pointer.cpp
  ui/properties.cpp
  ui/rebuild.cpp
  ui/reveal.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/edit_key_map_test.cpp
  tests/layout_tree_test.cpp
  tests/style_layout_test.cpp
  tests/widget_building_test.cpp
  tests/widget_properties_test.cpp
  tests/custom_widget_test.cpp)
