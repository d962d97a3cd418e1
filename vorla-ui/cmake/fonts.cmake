# Fonts and the text engine: the shared font system, the built-in DejaVu fonts and our own
# paragraph layout over FreeType, fontconfig, HarfBuzz and ICU.
find_package(PkgConfig REQUIRED)
pkg_check_modules(vorla_text_libs REQUIRED IMPORTED_TARGET freetype2 fontconfig harfbuzz icu-uc icu-i18n)

# The five built-in fonts are assembled into the library's read-only data at build time.
set(VORLA_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder holding the DejaVu 2.37 font files")
set(vorla_builtin_font_files
    ${VORLA_DEJAVU_DIR}/DejaVuSans.ttf ${VORLA_DEJAVU_DIR}/DejaVuSans-Bold.ttf
    ${VORLA_DEJAVU_DIR}/DejaVuSans-ExtraLight.ttf ${VORLA_DEJAVU_DIR}/DejaVuSansMono.ttf
    ${VORLA_DEJAVU_DIR}/DejaVuSansMono-Bold.ttf)
foreach(font IN LISTS vorla_builtin_font_files)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "built-in font ${font} is missing (install fonts-dejavu-core and fonts-dejavu-extra)")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/../fonts/builtin_font_data.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/builtin_font_data.cpp @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/builtin_font_data.cpp PROPERTIES
                            OBJECT_DEPENDS "${vorla_builtin_font_files}")

list(APPEND VORLA_UI_SOURCES
     ${CMAKE_CURRENT_BINARY_DIR}/builtin_font_data.cpp
     text/attrs.cpp
     text/font_database.cpp
     text/font_system.cpp
     text/shaping.cpp
     text/word_cache.cpp
     text/text_buffer.cpp
     text/glyph_raster.cpp
     text/text_preparation.cpp
     ui/line_sizes.cpp)
list(APPEND VORLA_UI_PRIVATE_LIBS PkgConfig::vorla_text_libs)
list(APPEND VORLA_UI_TEST_SOURCES
     tests/fonts_test.cpp
     tests/fonts_emoji_test.cpp
     tests/text_preparation_test.cpp
     tests/text_layout_test.cpp
     tests/text_word_cache_test.cpp
     tests/text_raster_test.cpp
     tests/line_sizes_test.cpp)
list(APPEND VORLA_UI_TEST_LIBS PkgConfig::vorla_text_libs)
