# The cube's look and colour scheme, and settings.json: its records, reader and writer, the
# store that writes only changes, and the reading at start.
target_sources(app PRIVATE
  settings/color_scheme.cpp settings/color_target.cpp settings/cube_look.cpp
  settings/color_settings.cpp settings/cube_settings.cpp settings/settings_reader.cpp
  settings/settings_writer.cpp settings/settings_store.cpp settings/settings_start.cpp)
target_link_libraries(app PUBLIC vorla_app)
