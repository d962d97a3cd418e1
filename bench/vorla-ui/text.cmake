# The text engine's benchmarks: shaping and layout of mixed-script paragraphs, relayout of
# one edited paragraph and glyph rasterising. The cold layouts are also run straight through
# HarfBuzz and ICU for comparison.
find_package(PkgConfig REQUIRED)
pkg_check_modules(text_bench_libs REQUIRED IMPORTED_TARGET harfbuzz icu-uc)
tarvolen_bench(vorla_ui_text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp
               LIBS vorla_ui PkgConfig::text_bench_libs)
