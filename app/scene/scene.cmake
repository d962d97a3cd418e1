# The 3D cube's geometry for a look, and sticker placements of a cube state.
target_sources(app PRIVATE
  scene/sticker_outline.cpp scene/sticker_shape.cpp scene/logo.cpp scene/body_patch.cpp
  scene/cube_scene.cpp scene/facelet_faces.cpp)
