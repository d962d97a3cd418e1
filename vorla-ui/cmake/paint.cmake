# The paint pass: draw-command editing, the pass over the laid-out tree, the widget painters
# with image fitting and arcs and the built-in icons.
list(APPEND VORLA_UI_SOURCES
  ui/arc_points.cpp
  ui/draw_command.cpp
  ui/image_fit.cpp
  ui/paint.cpp
  ui/widget_painters.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/draw_command_test.cpp
  tests/widget_painters_test.cpp
  tests/paint_pass_test.cpp)
