# Everything textured: the texture seam and its GL device, the glyph atlas with its
# rasteriser seam, SVG icon masks (librsvg with cairo), registered images with their mip
# levels, and the tiles of large images.
find_package(PkgConfig REQUIRED)
pkg_check_modules(vorla_svg_libs REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)

list(APPEND VORLA_RENDER_SOURCES
  texture_device.cpp
  gl_texture_device.cpp
  glyph_rasterizer.cpp
  svg_icon.cpp
  parsed_icon_cache.cpp
  glyph_atlas.cpp
  rgba_image.cpp
  image_error.cpp
  mip_levels.cpp
  tile_set.cpp
  tile_batch.cpp
  image_store.cpp)
list(APPEND VORLA_RENDER_PRIVATE_LIBS PkgConfig::vorla_svg_libs)
list(APPEND VORLA_RENDER_TEST_SOURCES
  tests/fake_texture_device.cpp
  tests/glyph_atlas_test.cpp
  tests/glyph_atlas_pages_test.cpp
  tests/svg_icon_test.cpp
  tests/image_store_test.cpp
  tests/tile_set_test.cpp
  tests/textures_on_gpu_test.cpp)
