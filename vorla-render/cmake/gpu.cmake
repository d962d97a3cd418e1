# The GPU device over OpenGL 3.3 core (libepoxy; EGL surfaceless headless, SDL2 windows),
# the surfaces, the three built-in programs and their pipelines, and reading frames back.
find_package(PkgConfig REQUIRED)
pkg_check_modules(vorla_gl_libs REQUIRED IMPORTED_TARGET epoxy sdl2)
pkg_check_modules(vorla_png REQUIRED IMPORTED_TARGET libpng)
find_package(fmt REQUIRED)

list(APPEND VORLA_RENDER_SOURCES
  gpu_error.cpp
  gpu_instance.cpp
  gpu_device.cpp
  gl_objects.cpp
  offscreen_surface.cpp
  framebuffer.cpp
  readback.cpp
  gpu_records.cpp
  shader_sources.cpp
  shaders.cpp
  pipelines.cpp
  bind_groups.cpp)
# The window surface asks GLX through Xlib: compiled alone (see tarvolen_module).
list(APPEND VORLA_RENDER_ALONE sdl_window_surface.cpp)
list(APPEND VORLA_RENDER_PRIVATE_LIBS PkgConfig::vorla_gl_libs fmt::fmt)
list(APPEND VORLA_RENDER_TEST_SOURCES
  tests/draw_harness.cpp
  tests/image_expect.cpp
  tests/image_expect_test.cpp
  tests/gpu_device_test.cpp
  tests/pipelines_test.cpp
  tests/quad_program_test.cpp
  tests/image_program_test.cpp
  tests/mesh_program_test.cpp)
# The window surface's test reads what the X server shows; it is compiled alone, as Xlib's
# macros (None, Status, Bool) would reach every source after it in a batch.
list(APPEND VORLA_RENDER_TEST_ALONE tests/sdl_window_surface_test.cpp)
pkg_check_modules(vorla_x11 REQUIRED IMPORTED_TARGET x11)
list(APPEND VORLA_RENDER_TEST_LIBS PkgConfig::vorla_gl_libs PkgConfig::vorla_png PkgConfig::vorla_x11 fmt::fmt)
