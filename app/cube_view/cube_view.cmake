# The CubeView widget: its state and operations, and its paint into one mesh.
target_sources(app PRIVATE
  cube_view/quaternion.cpp cube_view/cube_view.cpp cube_view/cube_paint.cpp
  cube_view/mesh_command.cpp)
# The confetti burst laid over the window.
target_sources(app PRIVATE cube_view/confetti.cpp)
target_link_libraries(app PUBLIC vorla_ui)
