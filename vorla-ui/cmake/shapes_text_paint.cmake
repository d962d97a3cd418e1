# Shapes and text painting: the Painter of custom widgets and charts with its own polygon
# tessellation, text decorations and highlights, and the painting of laid-out texts and
# text inputs.
list(APPEND VORLA_UI_SOURCES
  ui/custom_paint.cpp
  ui/multiline_paint.cpp
  ui/painter.cpp
  ui/polygon_tessellation.cpp
  ui/single_line_paint.cpp
  ui/text_decorations.cpp
  ui/text_input_paint.cpp
  ui/text_paint.cpp)
list(APPEND VORLA_UI_TEST_SOURCES
  tests/painter_test.cpp
  tests/text_paint_test.cpp)
