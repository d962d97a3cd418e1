# The Settings page's side panel: the cube look's sliders and colours and the About section.
# The credits line names no one unless the build says so.
set(TARVOLEN_ABOUT_CREDITS "Made for speedcubers, one solve at a time." CACHE STRING
    "The About section's credits line: who had the idea for the program and where")
tarvolen_string_literal(ABOUT_CREDITS_LITERAL "${TARVOLEN_ABOUT_CREDITS}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/settings_view/about_build_settings.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/app/settings_view/about_build_settings.hpp @ONLY)
target_sources(app PRIVATE settings_view/settings_page.cpp settings_view/about_section.cpp)
target_link_libraries(app PUBLIC vorla_ui)
