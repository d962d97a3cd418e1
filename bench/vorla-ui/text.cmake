# The text engine's benchmarks: shaping and layout of mixed-script paragraphs, relayout of
# one edited paragraph and glyph rasterising.
tarvolen_bench(vorla_ui_text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp LIBS vorla_ui)
