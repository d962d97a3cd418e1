# The cube's look and colour scheme.
target_sources(app PRIVATE
  settings/color_scheme.cpp settings/color_target.cpp settings/cube_look.cpp)
