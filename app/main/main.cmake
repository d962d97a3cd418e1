# The birthday greeting and the day the program runs on. The greeting's settings are
# personal, so they are empty by default: such a build greets nobody.
find_package(date REQUIRED)
set(TARVOLEN_BIRTHDAY "" CACHE STRING "Day of the birthday greeting as MM-DD; empty: no greetings")
set(TARVOLEN_BIRTH_YEAR "" CACHE STRING "Birth year the greeting's age counts from")
set(TARVOLEN_GREETING_TITLE "" CACHE STRING "Title of the greeting shown at start")
set(TARVOLEN_GREETING_DEDICATION "" CACHE STRING "Dedication after the age in the start greeting")
set(TARVOLEN_GREETING_BUTTON "" CACHE STRING "Button label of the start greeting")
set(TARVOLEN_GREETING_SIGNATURE "" CACHE STRING "Signature line ending both greetings")
if(NOT TARVOLEN_BIRTHDAY STREQUAL "" AND NOT TARVOLEN_BIRTHDAY MATCHES "^[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "TARVOLEN_BIRTHDAY must look like MM-DD, got '${TARVOLEN_BIRTHDAY}'")
endif()
if(NOT TARVOLEN_BIRTHDAY STREQUAL "" AND NOT TARVOLEN_BIRTH_YEAR MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TARVOLEN_BIRTH_YEAR must be a year, got '${TARVOLEN_BIRTH_YEAR}'")
endif()
tarvolen_string_literal(GREETING_BIRTHDAY_LITERAL "${TARVOLEN_BIRTHDAY}")
tarvolen_string_literal(GREETING_BIRTH_YEAR_LITERAL "${TARVOLEN_BIRTH_YEAR}")
tarvolen_string_literal(GREETING_TITLE_LITERAL "${TARVOLEN_GREETING_TITLE}")
tarvolen_string_literal(GREETING_DEDICATION_LITERAL "${TARVOLEN_GREETING_DEDICATION}")
tarvolen_string_literal(GREETING_BUTTON_LITERAL "${TARVOLEN_GREETING_BUTTON}")
tarvolen_string_literal(GREETING_SIGNATURE_LITERAL "${TARVOLEN_GREETING_SIGNATURE}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/main/greeting_build_settings.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/app/main/greeting_build_settings.hpp @ONLY)
target_sources(app PRIVATE main/greeting.cpp main/today.cpp)
target_link_libraries(app PRIVATE date::date date::date-tz)

# The app's state, its theme and the steps of its start.
target_sources(app PRIVATE main/app_theme.cpp main/app_start.cpp main/app_state.cpp)
target_link_libraries(app PUBLIC vorla_render)

# The hooks over the app state: updates, cube events, input, page switching and messages,
# and what the page shows that follows from the state, derived after each of them.
target_sources(app PRIVATE main/update_hook.cpp main/cube_events.cpp main/input_hook.cpp
                           main/page_switching.cpp main/message_handler.cpp main/app_cube_view.cpp
                           main/shown_state.cpp)
# The window's tree: rail, header bar, page regions, overlays and the pages' views.
target_sources(app PRIVATE main/frame_icons.cpp main/frame_texts.cpp main/database_panel.cpp
                           main/nav_rail.cpp main/header_bar.cpp main/root_view.cpp)

# The program: its run over the window host, window icon, start-failure report and the
# hooks over the app state; the executable is its entry alone.
find_package(SDL2 REQUIRED)
target_sources(app PRIVATE main/program.cpp main/tarvolen_app.cpp main/window_icon.cpp
                           main/start_error.cpp)
target_link_libraries(app PUBLIC vorla_host PRIVATE SDL2::SDL2)
add_executable(tarvolen main/main.cpp)
target_link_libraries(tarvolen PRIVATE app tarvolen_warnings)
# Its own calls bound at start: lazy binding saves the vector registers on the stack at each
# first call, and with them whatever text (a password, say) they last copied.
target_link_options(tarvolen PRIVATE -Wl,-z,now)
if(TARVOLEN_SANITIZE)
  # The end-to-end tests run this build of the program under LeakSanitizer: like the display
  # tests, it keeps the GL driver loaded so that the driver's blocks are not reported.
  tarvolen_keep_libraries_loaded(tarvolen)
endif()
