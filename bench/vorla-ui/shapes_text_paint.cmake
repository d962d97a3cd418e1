# Shapes and text painting: a text area of 10,000 or 100 lines with 40 in view, and a
# circle mesh of radius 100.
tarvolen_bench(vorla_ui_shapes_text_paint_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shapes_text_paint_bench.cpp LIBS vorla_ui)
