# Frames: the paint list turned into arrays and ordered batches, the Renderer with its
# targets, window surfaces as SurfaceTargets that redraw only what changed, meshes
# multisampled in layers of their own, and the render pass.
find_package(PkgConfig REQUIRED)
pkg_check_modules(vorla_frame_gl REQUIRED IMPORTED_TARGET epoxy)

list(APPEND VORLA_RENDER_SOURCES
  batch.cpp
  batch_builder.cpp
  renderer.cpp
  render_pass.cpp
  render_error.cpp
  multisample.cpp
  mesh_layer.cpp
  frame_damage.cpp
  surface_target.cpp)
list(APPEND VORLA_RENDER_PRIVATE_LIBS PkgConfig::vorla_frame_gl)
list(APPEND VORLA_RENDER_TEST_SOURCES
  tests/fake_surface.cpp
  tests/batch_builder_test.cpp
  tests/renderer_test.cpp
  tests/frame_damage_test.cpp
  tests/surface_target_test.cpp)
