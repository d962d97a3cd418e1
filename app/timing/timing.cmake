# The Timer page's state: sessions, scrambles, smart-cube and keyboard timing, saving and the clock.
target_sources(app PRIVATE
  timing/wall_clock.cpp timing/timing_sources.cpp timing/clock_text.cpp timing/timing_page.cpp
  timing/solve_timing.cpp timing/timer_clock.cpp timing/timer_view.cpp)
target_link_libraries(app PUBLIC storage vorla_ui)
