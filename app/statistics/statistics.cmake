# The Statistics page: its charts and tables, state, view and events.
find_package(date REQUIRED)
target_sources(app PRIVATE
  statistics/statistics_charts.cpp statistics/statistics_tables.cpp
  statistics/solve_date.cpp statistics/dialog_build.cpp statistics/statistics_view.cpp
  statistics/seen_solves.cpp statistics/times_rows.cpp statistics/confirm_requests.cpp
  statistics/statistics_page.cpp statistics/session_figures.cpp)
target_link_libraries(app PUBLIC analysis date::date-tz)
# The sessions panel above the page body.
target_sources(app PRIVATE statistics/sessions_panel.cpp)
