# The Timer page's state: sessions, scrambles, smart-cube and keyboard timing, saving and the clock;
# the actions on sessions and solves, the solve card and the side panel.
target_sources(app PRIVATE
  timing/wall_clock.cpp timing/timing_sources.cpp timing/clock_text.cpp timing/timing_page.cpp
  timing/solve_timing.cpp timing/timer_clock.cpp timing/timer_view.cpp
  timing/count_noun.cpp timing/timing_binding.cpp timing/action_icons.cpp timing/session_actions.cpp
  timing/penalty_buttons.cpp timing/solve_card.cpp timing/session_panel.cpp timing/effective_time.cpp timing/session_read.cpp
  timing/export_read.cpp timing/import_run.cpp)
target_link_libraries(app PUBLIC storage vorla_ui)
